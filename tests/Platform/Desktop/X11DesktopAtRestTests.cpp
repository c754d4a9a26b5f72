// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Desktop/WindowServerList.h"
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
        process_ = &session_->startWindowClient({"--class", "Resting", "--window-title", "Resting window", "--size",
                                                 "400x300", "--position", "100,100"},
                                                "resting");
        const auto found = session_->waitForClient("Resting");
        ASSERT_TRUE(found && session_->waitForActiveClass("Resting")) << session_->logs();
        window_ = *found;
        desktop_ = std::make_unique<X11Desktop>(session_->display(),
                                                std::make_shared<X11ProcessTrust>(session_->display()));
    }

    void TearDown() override { desktop_.reset(); }

    std::optional<Seen> read() { return readEverything(*desktop_, process_->pid(), window_); }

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
    tervalin::testing::SessionProcess* process_ = nullptr;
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
