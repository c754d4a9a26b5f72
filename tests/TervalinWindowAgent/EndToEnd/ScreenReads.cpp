// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReads.h"

#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"

#include <cstdlib>
#include <cstring>

namespace tervalin::window_agent::testing {

// Reads the screen back through X requests, so that tests can find a process's panels and the
// colours in them. One function walks the window tree from the root, the other takes a picture of
// a single window and counts pixels. A failed reply counts as nothing found rather than as an
// error, since a window can vanish between two requests.
std::vector<xcb_window_t> drawnWindowsOf(platform::X11Connection& connection, pid_t process)
{
    xcb_connection_t* c = connection.get();
    const platform::X11Properties properties(connection);
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> pending{connection.root()};
    // Two levels are enough: a panel is either a child of the root or, once a reparenting window
    // manager has framed it, a child of that frame.
    for (int depth = 0; depth < 2 && !pending.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const auto parent : pending) {
            auto tree = platform::x11Reply(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
            if (!tree)
                continue;
            const auto* children = xcb_query_tree_children(tree.get());
            next.insert(next.end(), children, children + xcb_query_tree_children_length(tree.get()));
        }
        for (const auto window : next) {
            auto attributes =
                platform::x11Reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
            // Viewable means that every ancestor is mapped too, so a window inside an unmapped
            // frame is left out.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                properties.cardinal(window, "_NET_WM_PID") == static_cast<std::uint32_t>(process))
                found.push_back(window);
        }
        pending = std::move(next);
    }
    return found;
}

int pixelsOfColour(platform::X11Connection& connection, xcb_window_t window, std::uint32_t colour)
{
    xcb_connection_t* c = connection.get();
    auto geometry = platform::x11Reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return 0;
    auto image = platform::x11Reply(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
        nullptr));
    if (!image)
        return 0;
    const auto* data = xcb_get_image_data(image.get());
    // Counts on four bytes to a pixel.
    const int pixels = xcb_get_image_data_length(image.get()) / 4;
    int matching = 0;
    for (int index = 0; index < pixels; ++index) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + 4 * index, 4);
        bool close = true;
        // Compares the three low bytes and ignores the top one. For a channel of 0xCC (204),
        // values from 198 to 210 match.
        for (int shift : {0, 8, 16})
            close = close && std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                                      static_cast<int>((colour >> shift) & 0xFF)) <= 6;
        matching += close;
    }
    return matching;
}

} // namespace tervalin::window_agent::testing
