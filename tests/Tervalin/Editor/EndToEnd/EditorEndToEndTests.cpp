// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/UI/QtImageCoding.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::SessionProcess;
using tervalin::testing::X11Session;

// Editors opened by the test harness (EndToEnd/Harness) on a real X server
// with openbox, driven as a user would and through the commands the rest of
// the application gives the editor registry.
class EditorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        ASSERT_NO_FATAL_FAILURE(startSession({}));
    }

    // A session of its own, with the harness's pipe and log in its folder.
    void startSession(const tervalin::testing::X11SessionOptions& options)
    {
        session.reset();
        session = std::make_unique<X11Session>(options);
        commands = session->directory() / "editor-commands";
        log = session->directory() / "editor-events.log";
        ASSERT_EQ(::mkfifo(commands.c_str(), 0600), 0);
    }

    // Where an editor of a 400 × 300 picture lies: 880 × 360, centred on the
    // session's 1280 × 800 screen.
    static constexpr X11Rect centredEditor{200, 220, 880, 360};

    // Starts two editors of the same picture, so that their windows, both
    // centred, lie over one another; waits until both are in their place and
    // the second one, opened last, is in front with the focus.
    void openTwoEditors()
    {
        session->startClient({EDITOR_HARNESS_PATH, "--editors", "2", "--image", "400x300", "--commands",
                              commands.string(), "--log", log.string()},
                             {{"QT_QPA_PLATFORM", "xcb"}}, "editor-harness");
        ASSERT_TRUE(eventually([&] { return windows().size() == 2; })) << session->logs();
        for (const xcb_window_t window : windows()) {
            ASSERT_TRUE(eventually([&] { return session->state().geometry(window) == centredEditor; }))
                << "window " << window << " lies at " << describe(session->state().geometry(window)) << "\n"
                << session->logs();
        }
        ASSERT_NO_FATAL_FAILURE(waitForKey(1));
    }

    static std::string describe(const std::optional<X11Rect>& rect)
    {
        std::ostringstream text;
        if (rect)
            text << *rect;
        else
            text << "nowhere";
        return text.str();
    }

    std::vector<std::string> lines() const
    {
        std::ifstream in(log);
        std::vector<std::string> read;
        for (std::string line; std::getline(in, line);)
            read.push_back(line);
        return read;
    }

    std::string events() const
    {
        std::string all;
        for (const auto& line : lines())
            all += line + "\n";
        return "harness events:\n" + all;
    }

    // The editors' windows, in the order they were opened.
    std::vector<xcb_window_t> windows() const
    {
        std::vector<xcb_window_t> found;
        for (const auto& line : lines()) {
            std::istringstream words(line);
            std::string word;
            std::size_t index = 0;
            unsigned long id = 0;
            if (words >> word && word == "opened" && words >> index >> id)
                found.push_back(static_cast<xcb_window_t>(id));
        }
        return found;
    }

    // The editor that the harness last saw with the focus (-1: none).
    std::optional<int> keyEditor() const
    {
        std::optional<int> key;
        for (const auto& line : lines()) {
            if (line.rfind("key ", 0) == 0)
                key = std::stoi(line.substr(4));
        }
        return key;
    }

    void send(const std::string& command)
    {
        int pipe = -1;
        ASSERT_TRUE(eventually([&] { return (pipe = ::open(commands.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }));
        const std::string line = command + "\n";
        ASSERT_EQ(::write(pipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        ::close(pipe);
    }

    // Each editor's zoom as the harness reports it now.
    std::map<int, double> zooms()
    {
        std::map<int, double> found;
        for (const std::string& line : ask("report")) {
            int index = 0;
            double zoom = 0;
            if (std::sscanf(line.c_str(), "editor %d zoom=%lf", &index, &zoom) == 2)
                found[index] = zoom;
        }
        return found;
    }

    bool isHidden(xcb_window_t window) const
    {
        const auto state = session->state().wmState(window);
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_HIDDEN") != state.end();
    }

    bool isFrontAndActive(xcb_window_t window) const
    {
        const auto stacking = session->state().clientListStacking();
        return session->state().activeWindow() == window && !stacking.empty() && stacking.back() == window;
    }

    // Waits until the window manager and the harness agree that this editor
    // is in front with the focus.
    void waitForKey(int editor)
    {
        const xcb_window_t window = windows().at(static_cast<std::size_t>(editor));
        ASSERT_TRUE(eventually([&] { return keyEditor() == editor && isFrontAndActive(window); }))
            << "editor " << editor << "\n"
            << events();
    }

    // The lines a command answers with, up to its end line.
    // The harness answers a command at once; the looks that wait for a
    // button ask again and again within a wait of their own, so that each
    // answer has a busy machine's seconds rather than its half minute.
    std::vector<std::string> ask(const std::string& command)
    {
        const std::size_t before = lines().size();
        send(command);
        const std::string end = command + "-end";
        std::vector<std::string> answer;
        EXPECT_TRUE(eventually([&] {
            const auto now = lines();
            answer.assign(now.begin() + static_cast<std::ptrdiff_t>(std::min(before, now.size())), now.end());
            return std::find(answer.begin(), answer.end(), end) != answer.end();
        }, std::chrono::seconds(15))) << events();
        return answer;
    }

    // Where on the screen a button of an editor's window shows now, by its
    // accessible name (or its text): the part of it that can be clicked.
    std::optional<X11Rect> shownButton(int editor, const std::string& name)
    {
        return buttonIn(ask("buttons"), editor, name);
    }

    // The same, as one answer to "buttons" gives it.
    static std::optional<X11Rect> buttonIn(const std::vector<std::string>& answer, int editor, const std::string& name)
    {
        std::optional<X11Rect> found;
        for (const std::string& line : answer) {
            int index = 0;
            X11Rect place;
            int consumed = 0;
            if (std::sscanf(line.c_str(), "button %d %d %d %d %d %n", &index, &place.x, &place.y, &place.width,
                            &place.height, &consumed)
                    == 5
                && index == editor && line.substr(static_cast<std::size_t>(consumed)) == name)
                found = place;
        }
        return found;
    }

    // The same, once it is shown; none when it is not shown in time.
    std::optional<X11Rect> button(int editor, const std::string& name)
    {
        std::optional<X11Rect> found;
        eventually([&] { return (found = shownButton(editor, name)).has_value(); });
        return found;
    }

    // Where on the screen an editor shows its image.
    std::optional<X11Rect> image(int editor)
    {
        std::optional<X11Rect> found;
        eventually([&] {
            for (const std::string& line : ask("canvas")) {
                int index = 0;
                X11Rect place;
                if (std::sscanf(line.c_str(), "canvas %d %d %d %d %d", &index, &place.x, &place.y, &place.width,
                                &place.height)
                        == 5
                    && index == editor)
                    found = place;
            }
            return found.has_value();
        });
        return found;
    }

    // What another program reads from the clipboard as `type`, read again
    // until `ready` holds for it or time is up: the last read.
    std::string clipboardAs(const std::string& type, const std::function<bool(const std::string&)>& ready)
    {
        std::string content;
        eventually([&] {
            const std::string name = "xclip-out-" + std::to_string(clipboardReads++);
            SessionProcess& reader = session->startClient({"xclip", "-o", "-selection", "clipboard", "-t", type}, {}, name);
            if (!eventually([&] { return reader.status().has_value(); }, std::chrono::seconds(5)))
                return false;
            std::ifstream in(session->directory() / (name + ".log"), std::ios::binary);
            std::ostringstream data;
            data << in.rdbuf();
            content = data.str();
            return ready(content);
        });
        return content;
    }

    void clickAt(const X11Rect& rect)
    {
        session->input().movePointer(rect.x + rect.width / 2, rect.y + rect.height / 2);
        session->input().click();
    }

    // A drag of the left button through `points`, in small steps as a hand
    // moves.
    void drag(const std::vector<std::pair<int, int>>& points)
    {
        session->input().movePointer(points.front().first, points.front().second);
        session->input().pressButton(1);
        for (std::size_t at = 1; at < points.size(); ++at) {
            const auto [x0, y0] = points[at - 1];
            const auto [x1, y1] = points[at];
            for (int step = 1; step <= 8; ++step)
                session->input().movePointer(x0 + (x1 - x0) * step / 8, y0 + (y1 - y0) * step / 8);
        }
        session->input().releaseButton(1);
        session->input().sync();
    }

    // The screen's pixels in a rectangle, as 0xRRGGBB.
    std::vector<std::uint32_t> screenPixels(const X11Rect& area) const
    {
        xcb_connection_t* c = session->connection()->get();
        auto reply = platform::x11Reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, session->connection()->root(), static_cast<std::int16_t>(area.x),
                          static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                          static_cast<std::uint16_t>(area.height), ~0u),
            nullptr));
        std::vector<std::uint32_t> pixels;
        if (!reply)
            return pixels;
        const std::uint8_t* data = xcb_get_image_data(reply.get());
        const int count = xcb_get_image_data_length(reply.get()) / 4;
        for (int index = 0; index < count; ++index) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + 4 * index, 4);
            pixels.push_back(pixel & 0xFFFFFFu);
        }
        return pixels;
    }

    // When an editor's messages came and went, in milliseconds of its
    // clock, in order.
    std::vector<long long> messageTimes(int editor) const
    {
        std::vector<long long> times;
        for (const std::string& line : lines()) {
            int index = 0;
            long long at = 0;
            if (std::sscanf(line.c_str(), "message-at %d %lld", &index, &at) == 2 && index == editor)
                times.push_back(at);
        }
        return times;
    }

    bool hasLine(const std::string& wanted) const
    {
        const auto all = lines();
        return std::find(all.begin(), all.end(), wanted) != all.end();
    }

    // An annotation line of the log for this editor and tool: its ends and
    // its number of points.
    struct Drawn {
        double startX = 0, startY = 0, endX = 0, endY = 0;
        int points = 0;
    };
    std::optional<Drawn> drawn(int editor, const std::string& tool) const
    {
        std::optional<Drawn> found;
        for (const std::string& line : lines()) {
            int index = 0;
            char name[64] = {};
            Drawn read;
            if (std::sscanf(line.c_str(), "annotation %d %63s %lf %lf %lf %lf points=%d", &index, name, &read.startX,
                            &read.startY, &read.endX, &read.endY, &read.points)
                    == 7
                && index == editor && tool == name)
                found = read;
        }
        return found;
    }

    // The lines the text-recognition tests have read, as the harness draws
    // them, and as the sheet and the clipboard give them back.
    static constexpr const char* drawnLines = "Quarterly report ready|Meeting moved to Friday";
    static constexpr const char* readLines = "Quarterly report ready\nMeeting moved to Friday";

    // One editor of a picture of `size` showing those lines, in front with
    // the focus.
    void openTextEditor(const std::string& size)
    {
        session->startClient({EDITOR_HARNESS_PATH, "--editors", "1", "--image", size, "--text", drawnLines,
                              "--commands", commands.string(), "--log", log.string()},
                             {{"QT_QPA_PLATFORM", "xcb"}}, "editor-harness");
        ASSERT_TRUE(eventually([&] { return windows().size() == 1; })) << session->logs();
        ASSERT_NO_FATAL_FAILURE(waitForKey(0));
    }

    // The text of the recognised-text sheet once the first editor shows it,
    // its line feeds written as "\n"; empty when it does not in time.
    std::string sheetText()
    {
        std::string sheet;
        eventually(
            [&] {
                for (const std::string& line : ask("sheet")) {
                    if (line.rfind("sheet 0 ", 0) == 0)
                        sheet = line.substr(8);
                }
                return !sheet.empty();
            },
            30s);
        return sheet;
    }

    // Copy All in the first editor's sheet puts the lines on the clipboard,
    // as another program reads it.
    void expectCopyAllPutsTheLinesOnTheClipboard()
    {
        const auto copyAll = button(0, "Copy All");
        ASSERT_TRUE(copyAll) << events();
        clickAt(*copyAll);
        EXPECT_EQ(clipboardAs("UTF8_STRING", [&](const std::string& text) { return text == readLines; }), readLines)
            << events();
    }

    std::unique_ptr<X11Session> session;
    fs::path commands;
    fs::path log;
    int clipboardReads = 0;
};

TEST_F(EditorEndToEnd, WindowsHaveNoDecorationsOfTheWindowManager)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    // The window manager's frame adds nothing around the client area.
    for (const xcb_window_t window : windows()) {
        EXPECT_TRUE(eventually([&] { return session->state().frameGeometry(window) == centredEditor; }))
            << "frame " << describe(session->state().frameGeometry(window));
    }
}

TEST_F(EditorEndToEnd, BringAllToFrontCyclesThroughTheEditors)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    // From the focused editor to the next one in opening order, and round.
    send("bring");
    ASSERT_NO_FATAL_FAILURE(waitForKey(0));
    send("bring");
    ASSERT_NO_FATAL_FAILURE(waitForKey(1));
    send("bring");
    ASSERT_NO_FATAL_FAILURE(waitForKey(0));
}

TEST_F(EditorEndToEnd, OwnMinimiseButtonHidesAndBringAllToFrontRestores)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    const int front = 1;
    const xcb_window_t window = windows()[static_cast<std::size_t>(front)];
    // The minimise button: the second circle of the top bar, 20 + 14 + 8
    // points in, 7 more to its centre, half way down the 48-point bar.
    session->input().movePointer(centredEditor.x + 49, centredEditor.y + 24);
    session->input().click();
    ASSERT_TRUE(eventually([&] { return isHidden(window); })) << events();
    // The focus left it; bringing the editors forward restores it, whether the
    // other editor or nothing took the focus.
    ASSERT_TRUE(eventually([&] { return keyEditor() != front; })) << events();

    send("bring");
    EXPECT_TRUE(eventually([&] { return !isHidden(window) && isFrontAndActive(window); })) << events();
}

TEST_F(EditorEndToEnd, WheelOverlappingEditorsZoomsOnlyTheFrontOne)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    const int front = 1;
    const int back = 0;
    // The middle of the canvas, which both windows cover.
    const int x = centredEditor.x + centredEditor.width / 2;
    const int y = centredEditor.y + 48 + (centredEditor.height - 48) / 2;
    const auto turnWheel = [&] {
        session->input().movePointer(x, y);
        session->input().pressButton(4);
        session->input().releaseButton(4);
    };
    turnWheel();
    ASSERT_TRUE(eventually([&] { return zooms()[front] > 1.0; })) << events();
    EXPECT_EQ(zooms()[back], 1.0) << events();

    // Brought to the front, the other one zooms, and the first stays.
    send("bring");
    ASSERT_NO_FATAL_FAILURE(waitForKey(back));
    const double zoomed = zooms()[front];
    turnWheel();
    ASSERT_TRUE(eventually([&] { return zooms()[back] > 1.0; })) << events();
    EXPECT_EQ(zooms()[front], zoomed) << events();
}

TEST_F(EditorEndToEnd, DraggingTheTopBarMovesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    const xcb_window_t window = windows()[1];
    // An empty place of the top bar: the band above the tool buttons, below
    // the window's resize grip.
    int x = centredEditor.x + 400;
    int y = centredEditor.y + 7;
    session->input().movePointer(x, y);
    session->input().pressButton(1);
    // The window manager takes the move over once it has the request; the
    // pointer keeps moving until the window follows it.
    X11Rect moved = centredEditor;
    ASSERT_TRUE(eventually([&] {
        x += 10;
        y += 5;
        session->input().movePointer(x, y);
        const auto now = session->state().geometry(window);
        if (now)
            moved = *now;
        return moved.x >= centredEditor.x + 60 && moved.y >= centredEditor.y + 30;
    })) << "window at " << moved << "\n"
        << events();
    session->input().releaseButton(1);
    // Let go, it stays moved, at its size.
    EXPECT_TRUE(eventually([&] {
        const auto now = session->state().geometry(window);
        return now && now->x >= moved.x && now->y >= moved.y && now->width == centredEditor.width
            && now->height == centredEditor.height;
    })) << "window at " << describe(session->state().geometry(window));
}

TEST_F(EditorEndToEnd, DraggingACornerResizesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    const xcb_window_t window = windows()[1];
    // Just inside the bottom-right corner.
    int x = centredEditor.x + centredEditor.width - 4;
    int y = centredEditor.y + centredEditor.height - 4;
    session->input().movePointer(x, y);
    session->input().pressButton(1);
    X11Rect resized = centredEditor;
    ASSERT_TRUE(eventually([&] {
        x += 10;
        y += 5;
        session->input().movePointer(x, y);
        const auto now = session->state().geometry(window);
        if (now)
            resized = *now;
        return resized.width >= centredEditor.width + 60 && resized.height >= centredEditor.height + 30;
    })) << "window at " << resized << "\n"
        << events();
    session->input().releaseButton(1);
    // The opposite corner stays where it was.
    EXPECT_TRUE(eventually([&] {
        const auto now = session->state().geometry(window);
        return now && now->x == centredEditor.x && now->y == centredEditor.y && now->width >= resized.width
            && now->height >= resized.height;
    })) << "window at " << describe(session->state().geometry(window));
}

TEST_F(EditorEndToEnd, OwnZoomButtonMaximisesAndRestores)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    const xcb_window_t window = windows()[1];
    const auto maximised = [&] {
        const auto state = session->state().wmState(window);
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT") != state.end()
            && std::find(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_HORZ") != state.end();
    };
    // The zoom button: the third circle, two circles and two gaps further in
    // than the first one's centre at 27.
    session->input().movePointer(centredEditor.x + 71, centredEditor.y + 24);
    session->input().click();
    ASSERT_TRUE(eventually([&] {
        return maximised() && session->state().geometry(window) == X11Rect{0, 0, 1280, 800};
    })) << "window at " << describe(session->state().geometry(window));

    // Maximised, the button sits at the screen's corner.
    session->input().movePointer(71, 24);
    session->input().click();
    EXPECT_TRUE(eventually([&] { return !maximised() && session->state().geometry(window) == centredEditor; }))
        << "window at " << describe(session->state().geometry(window));
}

// Control-V in an editor with a picture on the clipboard (a 100 × 100 PNG
// offered by xclip) places it as a selected picture: 0.4 of the 4:3
// image's width, 0.4 × 4/3 of its height, centred. With nothing on the
// clipboard it says so for 2.2 seconds.
TEST_F(EditorEndToEnd, ControlVPastesTheClipboardPictureOrSaysThereIsNone)
{
    session->startClient({EDITOR_HARNESS_PATH, "--editors", "1", "--image", "400x300", "--commands",
                          commands.string(), "--log", log.string()},
                         {{"QT_QPA_PLATFORM", "xcb"}}, "editor-harness");
    ASSERT_TRUE(eventually([&] { return windows().size() == 1; })) << session->logs();
    ASSERT_NO_FATAL_FAILURE(waitForKey(0));
    const auto hasLine = [&](const std::string& prefix) {
        const auto now = lines();
        return std::any_of(now.begin(), now.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };

    session->input().chord({XKB_KEY_Control_L}, XKB_KEY_v);
    ASSERT_TRUE(eventually([&] { return hasLine("message 0 No image on the clipboard"); })) << events();
    ASSERT_TRUE(eventually([&] { return hasLine("message 0 -"); }, std::chrono::seconds(10))) << events();
    // Shown that long by the editor's own clock, whenever the harness
    // wrote it down: the time of its going is the line after "message 0 -".
    std::vector<long long> shownFor;
    ASSERT_TRUE(eventually([&] { return (shownFor = messageTimes(0)).size() >= 2; })) << events();
    ASSERT_EQ(shownFor.size(), 2u) << events();
    EXPECT_GE(shownFor[1] - shownFor[0], 2200) << events();
    EXPECT_FALSE(hasLine("picture 0"));

    platform::CapturedImage square{100, 100, std::vector<std::uint32_t>(100 * 100, 0xff2080c0u)};
    const fs::path png = session->directory() / "square.png";
    std::ofstream(png, std::ios::binary) << platform::QtImageCoding().pngData(square).value();
    session->startClient({"xclip", "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", png.string()}, {},
                         "xclip");
    // Pressed once xclip owns the clipboard: the editor hears of the new
    // owner before the key, which the server sends it later.
    const auto clipboardOwned = [&] {
        xcb_connection_t* c = session->connection()->get();
        const xcb_atom_t clipboard = session->connection()->atoms().get("CLIPBOARD");
        const auto reply =
            platform::x11Reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr));
        return reply && reply->owner != XCB_NONE;
    };
    ASSERT_TRUE(eventually(clipboardOwned, std::chrono::seconds(20))) << session->logs();
    session->input().chord({XKB_KEY_Control_L}, XKB_KEY_v);
    ASSERT_TRUE(eventually([&] { return hasLine("picture 0"); }, std::chrono::seconds(20)))
        << events() << session->logs();
    std::string picture;
    for (const auto& line : lines()) {
        if (line.rfind("picture 0", 0) == 0)
            picture = line;
    }
    std::istringstream words(picture.substr(std::string("picture 0 ").size()));
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::string pixels, selected;
    words >> minX >> minY >> maxX >> maxY >> pixels >> selected;
    EXPECT_NEAR(maxX - minX, 0.4, 1e-6) << picture;
    EXPECT_NEAR(maxY - minY, 0.4 * 4 / 3, 1e-6) << picture;
    EXPECT_NEAR((minX + maxX) / 2, 0.5, 1e-6);
    EXPECT_NEAR((minY + maxY) / 2, 0.5, 1e-6);
    EXPECT_EQ(pixels, "100x100");
    EXPECT_EQ(selected, "selected=1");
}

// The width and height in a PNG's header, none for anything else.
std::optional<std::pair<int, int>> pngSize(const std::string& data)
{
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || data.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    const auto word = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value * 256 + static_cast<unsigned char>(data[at + i]);
        return value;
    };
    return std::pair{word(16), word(20)};
}

// The crop tool picked in the top bar, a drag over the middle of the image,
// Apply in the header, then the header's copy: the clipboard holds a PNG of
// the cropped image's size, as another program reads it.
TEST_F(EditorEndToEnd, CropAppliedFromTheHeaderThenCopiedGivesThePngOfTheCroppedImage)
{
    session->startClient({EDITOR_HARNESS_PATH, "--editors", "1", "--image", "400x300", "--commands",
                          commands.string(), "--log", log.string()},
                         {{"QT_QPA_PLATFORM", "xcb"}}, "editor-harness");
    ASSERT_TRUE(eventually([&] { return windows().size() == 1; })) << session->logs();
    ASSERT_TRUE(eventually([&] { return session->state().geometry(windows()[0]) == centredEditor; }));
    ASSERT_NO_FATAL_FAILURE(waitForKey(0));
    const auto lastLine = [&](const std::string& prefix) {
        std::string found;
        for (const auto& line : lines()) {
            if (line.rfind(prefix, 0) == 0)
                found = line.substr(prefix.size());
        }
        return found;
    };
    // Qt folds a pointer move into a later one still queued, across a click
    // between them: the drag waits until the click on the tool was taken.
    const auto cropTool = button(0, "Crop");
    ASSERT_TRUE(cropTool) << events();
    clickAt(*cropTool);
    ASSERT_TRUE(eventually([&] { return lastLine("crop-tool 0 ") == "1"; })) << events();
    const auto shown = image(0);
    ASSERT_TRUE(shown) << events();
    const int cx = shown->x + shown->width / 2;
    const int cy = shown->y + shown->height / 2;
    session->input().movePointer(cx - 60, cy - 40);
    session->input().pressButton(1);
    for (int step = 1; step <= 12; ++step)
        session->input().movePointer(cx - 60 + step * 10, cy - 40 + step * 20 / 3);
    session->input().releaseButton(1);
    session->input().sync();
    ASSERT_TRUE(eventually([&] { return lastLine("crop 0 ") == "1"; })) << events();
    const auto apply = button(0, "Apply");
    ASSERT_TRUE(apply) << events();
    clickAt(*apply);
    ASSERT_TRUE(eventually([&] { return !lastLine("image 0 ").empty(); })) << events();
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(lastLine("image 0 ").c_str(), "%dx%d", &width, &height), 2);
    EXPECT_GT(width, 40);
    EXPECT_LT(width, 400);
    EXPECT_LT(height, 300);
    // A 120 × 80 drag: the crop keeps its 3:2 shape.
    EXPECT_NEAR(static_cast<double>(width) / height, 1.5, 0.1) << width << "x" << height;

    const auto copy = button(0, "Copy to clipboard");
    ASSERT_TRUE(copy) << events();
    clickAt(*copy);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_TRUE(eventually([&] { return lastLine("copied 0 ") == size; })) << events();
    // Read back as another program reads the clipboard, until the editor
    // answers with the PNG.
    const std::string png = clipboardAs("image/png", [](const std::string& data) { return pngSize(data).has_value(); });
    EXPECT_EQ(pngSize(png), (std::pair{width, height})) << session->logs();
}

// A user picks a tool in the top bar and drags on the canvas: the shape is
// in the document where the drag went, and the screen shows it.
TEST_F(EditorEndToEnd, ToolsPickedInTheTopBarDrawWhereTheDragGoes)
{
    ASSERT_NO_FATAL_FAILURE(openTwoEditors());
    // The front editor's picture is blue; new shapes are red.
    const int front = 1;
    const auto rectangle = button(front, "Rectangle");
    const auto pencil = button(front, "Pencil");
    const auto shown = image(front);
    ASSERT_TRUE(rectangle && pencil && shown) << events();

    session->input().movePointer(rectangle->x + rectangle->width / 2, rectangle->y + rectangle->height / 2);
    session->input().click();
    // Qt folds a pointer move into a later one still queued, across a click
    // between them: the next gesture waits until the click has been taken.
    ASSERT_TRUE(eventually([&] { return hasLine("tool 1 Rectangle"); })) << events();
    const X11Rect& i = *shown;
    const int left = i.x + i.width / 4;
    const int top = i.y + i.height / 4;
    const int right = i.x + i.width * 3 / 4;
    const int bottom = i.y + i.height * 3 / 4;
    drag({{left, top}, {right, bottom}});
    std::optional<Drawn> box;
    ASSERT_TRUE(eventually([&] { return (box = drawn(front, "Rectangle")).has_value(); })) << events();
    EXPECT_NEAR(box->startX, 0.25, 0.01);
    EXPECT_NEAR(box->startY, 0.25, 0.01);
    EXPECT_NEAR(box->endX, 0.75, 0.01);
    EXPECT_NEAR(box->endY, 0.75, 0.01);

    const auto isRed = [](std::uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) > 180 && ((pixel >> 8) & 0xFF) < 110 && (pixel & 0xFF) < 110;
    };
    const auto isPicture = [](std::uint32_t pixel) { return pixel == 0x2266cc; };
    // Across the left edge half way down: red where the stroke is; blue
    // inside (not filled) and outside.
    const int middle = (top + bottom) / 2;
    EXPECT_TRUE(eventually([&] {
        const auto row = screenPixels({left - 12, middle, 24, 1});
        return row.size() == 24 && isPicture(row.front()) && isPicture(row.back())
               && std::any_of(row.begin(), row.end(), isRed);
    })) << "the rectangle's stroke shows on the screen";
    EXPECT_TRUE(isPicture(screenPixels({(left + right) / 2, middle, 1, 1}).at(0)));

    // A pencil stroke over the top of the picture, clear of the rectangle.
    session->input().movePointer(pencil->x + pencil->width / 2, pencil->y + pencil->height / 2);
    session->input().click();
    ASSERT_TRUE(eventually([&] { return hasLine("tool 1 Pencil"); })) << events();
    const int high = i.y + i.height / 8;
    drag({{i.x + i.width / 10, high}, {i.x + i.width / 5, high + 10}, {i.x + i.width * 3 / 10, high}});
    std::optional<Drawn> stroke;
    ASSERT_TRUE(eventually([&] { return (stroke = drawn(front, "Pencil")).has_value(); })) << events();
    // (The toolkit folds pointer moves that come faster than it paints.)
    EXPECT_GE(stroke->points, 2) << "a stroke has the points the pointer went through";
    EXPECT_TRUE(eventually([&] {
        const auto row = screenPixels({i.x + i.width / 10 + 4, high - 6, 1, 12});
        return std::any_of(row.begin(), row.end(), isRed);
    })) << "the stroke shows on the screen";
    EXPECT_FALSE(drawn(0, "Rectangle") || drawn(0, "Pencil")) << "the editor behind has nothing drawn\n" << events();
}

// Text recognition on a real desktop: the user clicks "Select text (OCR)"
// in the top bar of an editor showing two lines of text; Tesseract reads them
// into the sheet, top line first, and Copy All in the sheet puts them on the
// clipboard as another program reads it.
TEST_F(EditorEndToEnd, SelectTextShowsTheRecognisedLinesAndCopyAllPutsThemOnTheClipboard)
{
    // A screen wide enough for the whole top bar, and a picture tall enough
    // for the sheet.
    tervalin::testing::X11SessionOptions wide;
    wide.width = 1920;
    wide.height = 1080;
    ASSERT_NO_FATAL_FAILURE(startSession(wide));
    ASSERT_NO_FATAL_FAILURE(openTextEditor("1400x600"));
    const auto recognise = button(0, "Select text (OCR)");
    ASSERT_TRUE(recognise) << events();
    clickAt(*recognise);

    ASSERT_EQ(sheetText(), "Quarterly report ready\\nMeeting moved to Friday") << events();
    ASSERT_NO_FATAL_FAILURE(expectCopyAllPutsTheLinesOnTheClipboard());
}

// The same in the smallest window an editor can have: the user drags the
// corner of a small picture's editor in as far as it goes, to 560 × 340.
// The tool strip is then too short for "Select text (OCR)"; rolling the
// wheel over the strip brings it in, a click on it reads the picture, and
// the sheet, sized to the short window, has its buttons inside the window.
TEST_F(EditorEndToEnd, InTheSmallestWindowTheWheelBringsSelectTextInAndTheSheetFits)
{
    ASSERT_NO_FATAL_FAILURE(openTextEditor("400x300"));
    const xcb_window_t window = windows()[0];
    ASSERT_TRUE(eventually([&] { return session->state().geometry(window) == centredEditor; }));

    const X11Rect smallest{centredEditor.x, centredEditor.y, 560, 340};
    // The last button of the top bar, "Pin", keeps its distance from the
    // window's right edge at any width: the group it ends lies at the end
    // of the bar.
    const std::string pin = "Pin on top of all windows";
    const auto pinAtFirst = button(0, pin);
    ASSERT_TRUE(pinAtFirst) << events();
    const int pinFromTheRight = centredEditor.x + centredEditor.width - (pinAtFirst->x + pinAtFirst->width);
    int x = centredEditor.x + centredEditor.width - 4;
    int y = centredEditor.y + centredEditor.height - 4;
    session->input().movePointer(x, y);
    session->input().pressButton(1);
    // The window manager takes the resize over once it has the request; the
    // pointer keeps moving in until the window stops at its least size. Far
    // in, it keeps moving by a pixel, as a hand does: a busy window manager
    // that waits for the editor to follow each step may have passed over
    // the last moves, and a pointer standing still moves nothing.
    bool wiggle = false;
    ASSERT_TRUE(eventually([&] {
        x = std::max(x - 20, centredEditor.x + 200);
        y = std::max(y - 10, centredEditor.y + 100);
        wiggle = !wiggle;
        session->input().movePointer(x + (wiggle ? 1 : 0), y);
        return session->state().geometry(window) == smallest;
    }, 30s)) << "window at " << describe(session->state().geometry(window)) << "\n"
        << events();
    session->input().releaseButton(1);
    ASSERT_TRUE(eventually([&] { return session->state().geometry(window) == smallest; }))
        << "window at " << describe(session->state().geometry(window));

    const auto within = [&](const X11Rect& place) {
        return place.x >= smallest.x && place.y >= smallest.y && place.x + place.width <= smallest.x + smallest.width
            && place.y + place.height <= smallest.y + smallest.height;
    };
    // The strip's first buttons show; the later ones wait beyond its end.
    // That is judged once the editor has laid itself out at its new size,
    // which it tells by "Pin" at its distance from the new right edge: the
    // bar lays the strip and the group after it out in one pass.
    std::vector<std::string> laidOut;
    ASSERT_TRUE(eventually([&] {
        laidOut = ask("buttons");
        const auto place = buttonIn(laidOut, 0, pin);
        return place && place->x + place->width == smallest.x + smallest.width - pinFromTheRight;
    })) << events();
    EXPECT_FALSE(buttonIn(laidOut, 0, "Select text (OCR)")) << events();
    EXPECT_TRUE(buttonIn(laidOut, 0, "Arrow")) << events();
    const auto arrow = button(0, "Arrow");
    ASSERT_TRUE(arrow) << events();
    session->input().movePointer(arrow->x + arrow->width / 2, arrow->y + arrow->height / 2);
    std::optional<X11Rect> recognise;
    ASSERT_TRUE(eventually(
        [&] {
            recognise = shownButton(0, "Select text (OCR)");
            if (recognise && recognise->width == 30)
                return true;
            // One wheel step at a time, each taken before the strip is read
            // again: a step still on its way would move the button after its
            // place was read, and the click would land beside it.
            const auto strip = [&] {
                std::vector<std::string> places;
                for (const std::string& line : ask("buttons"))
                    if (line.starts_with("button 0 "))
                        places.push_back(line);
                return places;
            };
            const auto before = strip();
            session->input().click(5);
            eventually([&] { return strip() != before; }, 3s);
            return false;
        },
        30s))
        << events();
    EXPECT_TRUE(within(*recognise)) << *recognise;
    clickAt(*recognise);

    ASSERT_EQ(sheetText(), "Quarterly report ready\\nMeeting moved to Friday") << events();
    for (const std::string name : {"Copy All", "Done", "Copy Selection"}) {
        const auto place = button(0, name);
        ASSERT_TRUE(place) << name << "\n" << events();
        EXPECT_TRUE(within(*place)) << name << " at " << *place;
    }
    ASSERT_NO_FATAL_FAILURE(expectCopyAllPutsTheLinesOnTheClipboard());
}

} // namespace
} // namespace tervalin::app
