// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/X11/X11Properties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;

// A window as the desktop's window list and Accessibility tell of it.
struct Seen {
    std::optional<std::string> title;
    X11Rect bounds;
    bool onScreen = false;
    bool minimized = false;

    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << "\"" << seen.title.value_or("(none)") << "\" at " << seen.bounds.x << "," << seen.bounds.y << " "
         << seen.bounds.width << "x" << seen.bounds.height << (seen.onScreen ? " on screen" : " off screen")
         << (seen.minimized ? ", minimised" : "");
}

// What the window agent reads of a desktop again and again: the window
// list, the running and the frontmost application, the displays, and the
// application's windows through Accessibility, each window's title, place,
// size and state.
std::optional<Seen> readEverything(X11Desktop& desktop, pid_t pid, xcb_window_t window)
{
    std::optional<Seen> seen;
    const auto list = desktop.windowServer().copyWindowInfo(WindowListOptions::excludeDesktopElements);
    desktop.windowServer().copyWindowInfo(WindowListOptions::excludeDesktopElements | WindowListOptions::onScreenOnly);
    desktop.workspace().runningApplications();
    desktop.workspace().frontmostApplication();
    desktop.displays().screens();
    for (const auto& entry : list ? list->asArray() : json::Array{}) {
        if (*entry.find(WindowListKey::number)->exactInteger() != window)
            continue;
        seen.emplace();
        if (const auto* name = entry.find(WindowListKey::name))
            seen->title = name->asString();
        const auto& bounds = *entry.find(WindowListKey::bounds);
        seen->bounds = {static_cast<int>(bounds.find(WindowListRectKey::x)->asDouble()),
                        static_cast<int>(bounds.find(WindowListRectKey::y)->asDouble()),
                        static_cast<int>(bounds.find(WindowListRectKey::width)->asDouble()),
                        static_cast<int>(bounds.find(WindowListRectKey::height)->asDouble())};
        seen->onScreen = entry.find(WindowListKey::isOnScreen)->asBool();
    }
    auto& accessibility = desktop.accessibility();
    const auto application = accessibility.applicationElement(pid);
    accessibility.attributeValue(application, AccessibilityAttribute::focusedWindow);
    const auto windows = accessibility.attributeValue(application, AccessibilityAttribute::windows);
    if (!windows.ok() || !seen)
        return seen;
    for (const auto& element : std::get<std::vector<AccessibilityElement>>(*windows)) {
        accessibility.attributeValue(element, AccessibilityAttribute::title);
        accessibility.attributeValue(element, AccessibilityAttribute::position);
        accessibility.attributeValue(element, AccessibilityAttribute::size);
        const auto minimized = accessibility.attributeValue(element, AccessibilityAttribute::minimized);
        const auto number = accessibility.windowNumber(element);
        if (number.ok() && *number == window && minimized.ok())
            seen->minimized = std::get<bool>(*minimized);
    }
    return seen;
}

class X11DesktopAtRestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        pid_ = session_->startWindowClient({"--class", "Resting", "--window-title", "Resting window", "--size",
                                             "400x300", "--position", "100,100"},
                                            "resting")
                   .pid();
        const auto found = session_->waitForClient("Resting");
        ASSERT_TRUE(found && session_->waitForActiveClass("Resting")) << session_->logs();
        window_ = *found;
        desktop_ = std::make_unique<X11Desktop>(session_->display(),
                                                std::make_shared<X11ProcessTrust>(session_->display()));
    }

    void TearDown() override { desktop_.reset(); }

    std::optional<Seen> read() { return readEverything(*desktop_, pid_, window_); }

    // What the session itself sees of the window now.
    std::optional<Seen> truth() const
    {
        const auto& state = session_->state();
        const auto frame = state.frameGeometry(window_);
        if (!frame)
            return std::nullopt;
        const bool minimized = state.icccmState(window_) == 3u;
        return Seen{state.title(window_), *frame, !minimized, minimized};
    }

    std::optional<X11Session> session_;
    // The client's number, not its process record: a change may stop the
    // client, and the session's record of it goes with it.
    pid_t pid_ = 0;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::unique_ptr<X11Desktop> desktop_;
};

// The requests sent on a connection between two marks, by the sequence
// numbers xcb gives them: each mark is a request that does nothing.
std::uint32_t mark(X11Connection& connection) { return xcb_no_operation(connection.get()).sequence; }

// A desktop where nothing changes is read without a single round trip,
// however often: no reply wakes the agent, and the X server sleeps too.
// Whenever the server told of a change meanwhile (the window manager and
// the client may still be settling), the reading asks again, and the test
// waits for a reading that nothing disturbed.
TEST_F(X11DesktopAtRestTest, ADesktopWhereNothingChangesIsReadWithoutAskingTheServer)
{
    ASSERT_TRUE(eventually([&] { return read() == truth(); })) << ::testing::PrintToString(read());
    auto& connection = *desktop_->connection();
    bool quiet = false;
    ASSERT_TRUE(eventually([&] {
        const auto before = desktop_->changes()->generation();
        const auto from = mark(connection);
        for (int round = 0; round < 5; ++round)
            read();
        const auto sent = mark(connection) - from - 1;
        if (desktop_->changes()->generation() != before)
            return false;
        quiet = true;
        EXPECT_EQ(sent, 0u) << "requests sent while the server told of no change";
        return true;
    }));
    EXPECT_TRUE(quiet);
}

// A window manager may move a frame into a container of its own after the
// window was mapped (a tab group, a virtual root): what was read at rest
// is never read again in its place once that container moves or hides.
// The test plays the window manager's part on openbox's frame.
TEST_F(X11DesktopAtRestTest, AFrameMovedIntoANewContainerIsFollowedThere)
{
    ASSERT_TRUE(eventually([&] { return read() == truth(); })) << ::testing::PrintToString(read());
    auto& connection = *session_->connection();
    xcb_connection_t* c = connection.get();
    const xcb_window_t frame = X11ClientList::topLevelOf(connection, window_);
    ASSERT_NE(frame, window_) << "openbox frames its clients";
    const auto before = session_->state().geometry(frame);
    ASSERT_TRUE(before.has_value());

    // A container inside another at the top left of the screen, both
    // override-redirect so that openbox manages neither; the frame keeps
    // its place on the screen inside it. Only the outer one is a child of
    // the root, whose children the watch hears of anyway.
    const auto makeWindow = [&](xcb_window_t parent) {
        const xcb_window_t made = xcb_generate_id(c);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, made, parent, 0, 0, 1000, 700, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(c, made);
        return made;
    };
    const xcb_window_t outer = makeWindow(connection.root());
    const xcb_window_t container = makeWindow(outer);
    xcb_reparent_window(c, frame, container, static_cast<std::int16_t>(before->x),
                        static_cast<std::int16_t>(before->y));
    connection.flush();
    // Kept at rest: a reading that no word of the server disturbed, so that
    // only the watch's own hearing can make the next one ask again.
    ASSERT_TRUE(eventually([&] {
        const auto generation = desktop_->changes()->generation();
        return read() == truth() && desktop_->changes()->generation() == generation;
    })) << ::testing::PrintToString(read());

    const std::uint32_t moved[] = {120, 90};
    xcb_configure_window(c, container, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
    connection.flush();
    ASSERT_TRUE(eventually([&] {
        const auto now = truth();
        return now && now->bounds.x > before->x + 100;
    })) << ::testing::PrintToString(truth());
    std::optional<Seen> seen;
    EXPECT_TRUE(eventually([&] {
        seen = read();
        return seen == truth();
    })) << "the container moved: " << ::testing::PrintToString(seen) << " while the session shows "
        << ::testing::PrintToString(truth());

    xcb_unmap_window(c, container);
    connection.flush();
    EXPECT_TRUE(eventually([&] {
        seen = read();
        return seen && !seen->onScreen;
    })) << "the container was hidden: " << ::testing::PrintToString(seen);
}

struct Change {
    const char* name;
    // Made as the application, the user or another client makes it; then
    // the session sees what `expect` says.
    std::function<void(X11Session&, xcb_window_t)> make;
    std::function<bool(const std::optional<Seen>&)> expect;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

void configure(X11Session& session, xcb_window_t window, std::uint16_t mask, std::vector<std::uint32_t> values)
{
    xcb_configure_window(session.connection()->get(), window, mask, values.data());
    session.connection()->flush();
}

const std::vector<Change>& changes()
{
    static const std::vector<Change> all{
        {"TheApplicationRetitlesItsWindow",
         [](X11Session& session, xcb_window_t window) {
             X11Properties(*session.connection()).setUtf8(window, "_NET_WM_NAME", "Renamed window");
             session.connection()->flush();
         },
         [](const std::optional<Seen>& seen) { return seen && seen->title == "Renamed window"; }},
        {"TheApplicationResizesItsWindow",
         [](X11Session& session, xcb_window_t window) {
             configure(session, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, {520, 330});
         },
         [](const std::optional<Seen>& seen) {
             return seen && seen->bounds.width > 500 && seen->bounds.height > 330;
         }},
        {"TheWindowIsMoved",
         [](X11Session& session, xcb_window_t window) {
             configure(session, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, {300, 250});
         },
         [](const std::optional<Seen>& seen) { return seen && seen->bounds.x > 250 && seen->bounds.y > 200; }},
        {"TheWindowIsMinimised",
         [](X11Session& session, xcb_window_t window) {
             auto& connection = *session.connection();
             xcb_client_message_event_t message{};
             message.response_type = XCB_CLIENT_MESSAGE;
             message.format = 32;
             message.window = window;
             message.type = connection.atoms().get("WM_CHANGE_STATE");
             message.data.data32[0] = 3; // iconic
             xcb_send_event(connection.get(), 0, connection.root(),
                            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                            reinterpret_cast<const char*>(&message));
             connection.flush();
         },
         [](const std::optional<Seen>& seen) { return seen && seen->minimized && !seen->onScreen; }},
        {"TheApplicationCloses",
         [](X11Session& session, xcb_window_t) { session.stopClients(); },
         [](const std::optional<Seen>& seen) { return !seen; }},
    };
    return all;
}

class X11DesktopChangeTest : public X11DesktopAtRestTest, public ::testing::WithParamInterface<Change> {};

// What was read at rest is never read again in its place once the server has
// told of a change: the next reading shows what the session shows.
TEST_P(X11DesktopChangeTest, TheReadingAfterAChangeShowsIt)
{
    const auto& change = GetParam();
    ASSERT_TRUE(eventually([&] { return read() == truth(); })) << ::testing::PrintToString(read());
    change.make(*session_, window_);
    ASSERT_TRUE(eventually([&] { return change.expect(truth()); })) << ::testing::PrintToString(truth());
    std::optional<Seen> seen;
    EXPECT_TRUE(eventually([&] {
        seen = read();
        return seen == truth();
    })) << ::testing::PrintToString(seen) << " while the session shows " << ::testing::PrintToString(truth());
}

INSTANTIATE_TEST_SUITE_P(Changes, X11DesktopChangeTest, ::testing::ValuesIn(changes()),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace platform
