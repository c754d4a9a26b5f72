// SPDX-License-Identifier: GPL-3.0-or-later
// An X client for the recording benchmarks: a 1280 × 720 window (WM_CLASS
// "TervalinMovingClient") that draws a new picture 30 times a second.
//   moving-client --ball     a ball crossing a still page of text
//   moving-client --scroll   the page of text itself scrolling, as a reader
//                            scrolls a document: every pixel moves
// The X server does the drawing, so the client itself costs little.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <xcb/xcb.h>

namespace {

constexpr int width = 1280;
constexpr int height = 720;
constexpr int lineHeight = 16;

xcb_gcontext_t makeContext(xcb_connection_t* connection, xcb_window_t window, std::uint32_t foreground,
                           std::uint32_t background, xcb_font_t font)
{
    const xcb_gcontext_t context = xcb_generate_id(connection);
    const std::uint32_t values[] = {foreground, background, font};
    xcb_create_gc(connection, context, window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, values);
    return context;
}

// A page of text lines, the first at `top`.
void drawPage(xcb_connection_t* connection, xcb_window_t window, xcb_gcontext_t text, int top, int firstLine)
{
    for (int row = 0; top + row * lineHeight < height + lineHeight; ++row) {
        const int number = firstLine + row;
        std::string line = "Line " + std::to_string(number) + ": ";
        for (int word = 0; line.size() < 150; ++word)
            line += std::to_string((number * 7919 + word * 104729) % 100000) + " recorded text ";
        line.resize(150);
        xcb_image_text_8(connection, std::uint8_t(line.size()), window, text, 8, std::int16_t(top + row * lineHeight),
                         line.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool scroll = argc > 1 && std::strcmp(argv[1], "--scroll") == 0;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const char wmClass[] = "moving-client\0TervalinMovingClient";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wmClass, wmClass);
    const xcb_font_t font = xcb_generate_id(connection);
    xcb_open_font(connection, font, 5, "fixed");
    const xcb_gcontext_t text = makeContext(connection, window, 0x202020, 0xFFFFFF, font);
    const xcb_gcontext_t ball = makeContext(connection, window, 0xCC2233, 0xFFFFFF, font);
    const xcb_gcontext_t paper = makeContext(connection, window, 0xFFFFFF, 0xFFFFFF, font);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    const auto frame = std::chrono::microseconds(1'000'000 / 30);
    auto next = std::chrono::steady_clock::now();
    int x = 0;
    int y = 0;
    int dx = 12;
    int dy = 7;
    for (long step = 0;; ++step) {
        const xcb_rectangle_t all{0, 0, width, height};
        xcb_poly_fill_rectangle(connection, window, paper, 1, &all);
        if (scroll) {
            // Four pixels a frame: two seconds a screen.
            const long offset = step * 4;
            drawPage(connection, window, text, lineHeight - int(offset % lineHeight), int(offset / lineHeight));
        } else {
            drawPage(connection, window, text, lineHeight, 0);
            x += dx;
            y += dy;
            if (x < 0 || x > width - 120)
                dx = -dx;
            if (y < 0 || y > height - 120)
                dy = -dy;
            const xcb_arc_t arc{std::int16_t(x), std::int16_t(y), 120, 120, 0, 360 * 64};
            xcb_poly_fill_arc(connection, window, ball, 1, &arc);
        }
        // One round trip a frame keeps the client in step with the server.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        if (xcb_connection_has_error(connection))
            return 0;
        next += frame;
        std::this_thread::sleep_until(next);
    }
}
