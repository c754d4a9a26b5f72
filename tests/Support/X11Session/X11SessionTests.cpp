// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayWithoutExtension.h"
#include "KeyLog.h"
#include "WindowManagerRequests.h"
#include "WindowManagerTurn.h"
#include "X11Session.h"

#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <xcb/xinput.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::testing {
namespace {

namespace fs = std::filesystem;

class X11SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
    }
};

TEST_F(X11SessionTest, TypedTextAndChordsReachTheFocusedRecorderInOrder)
{
    X11Session session;
    const fs::path log = session.directory() / "keys.log";
    session.startKeyRecorder("FixtureRecorder", "Fixture recorder", log);
    ASSERT_TRUE(session.waitForActiveClass("FixtureRecorder")) << session.logs();
    ASSERT_TRUE(eventually([&] { return keyLogHasLine(log, "focus-in"); })) << session.logs();

    session.input().type("aB");
    session.input().chord({XKB_KEY_Alt_L}, XKB_KEY_Tab);
    const auto a = session.input().keycode(XKB_KEY_a);
    const auto b = session.input().keycode(XKB_KEY_b);
    const auto shift = session.input().shiftKeycode();
    const auto alt = session.input().keycode(XKB_KEY_Alt_L);
    const auto tab = session.input().keycode(XKB_KEY_Tab);
    // Alt+Tab is not the window manager's: it reaches the client.
    const std::vector<std::pair<bool, std::uint8_t>> expected{
        {true, a},     {false, a},     {true, shift}, {true, b},    {false, b},
        {false, shift}, {true, alt},   {true, tab},   {false, tab}, {false, alt}};
    ASSERT_TRUE(eventually([&] { return readKeyLog(log).size() == expected.size(); }))
        << describe(readKeyLog(log));
    std::vector<std::pair<bool, std::uint8_t>> seen;
    for (const auto& record : readKeyLog(log))
        seen.emplace_back(record.press, record.keycode);
    EXPECT_EQ(seen, expected) << describe(readKeyLog(log));
    EXPECT_EQ(readKeyLog(log)[3].state & XCB_MOD_MASK_SHIFT, XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(readKeyLog(log)[3].keysym, XKB_KEY_b);
    EXPECT_TRUE(keysLeftDown(readKeyLog(log)).empty());
}

// A request made of the window manager just before has had its effect once
// it has caught up: an activation shows in the active window read once then.
// The wait is known by the line that asked (a hang there names it).
TEST_F(X11SessionTest, OnceTheWindowManagerCaughtUpAnEarlierRequestHasHadItsEffect)
{
    X11Session session;
    session.startClient({"xlogo", "-geometry", "100x100+50+50"});
    ASSERT_TRUE(session.waitForActiveClass("XLogo")) << session.logs();
    const auto first = session.state().activeWindow();
    ASSERT_TRUE(first.has_value());
    session.startClient({"xlogo", "-geometry", "100x100+300+50"});
    std::optional<xcb_window_t> second;
    ASSERT_TRUE(eventually([&] {
        second = session.state().activeWindow();
        return second && second != first;
    })) << session.logs();

    for (int round = 0; round < 5; ++round) {
        const xcb_window_t wanted = round % 2 == 0 ? *first : *second;
        activateWindow(session, wanted);
        const int asked = __LINE__ + 1;
        ASSERT_TRUE(windowManagerCaughtUp(session)) << session.logs();
        EXPECT_EQ(session.state().inputFocus(), wanted) << "round " << round;
        const auto waited = testWaits().lastEnded();
        ASSERT_TRUE(waited.has_value());
        EXPECT_EQ(describeSite(waited->wait.site), describeSite(WaitSite(__FILE__, asked)));
    }
}

TEST_F(X11SessionTest, MonitorsSideBySideAndTheWindowManagerPublishesItsLists)
{
    X11Session session(X11SessionOptions::sideBySide(800, 600));
    EXPECT_EQ(session.state().monitors(), (std::vector<X11Rect>{{0, 0, 800, 600}, {800, 0, 800, 600}}));

    session.startClient({"xeyes", "-geometry", "200x150+50+60"});
    const auto eyes = session.waitForClient("XEyes");
    ASSERT_TRUE(eyes.has_value()) << session.logs();
    EXPECT_TRUE(eventually([&] { return session.state().clientListStacking() == std::vector{*eyes}; }));
    EXPECT_EQ(session.state().title(*eyes), "xeyes");
    ASSERT_TRUE(eventually([&] { return session.state().geometry(*eyes).has_value(); }));
    const auto client = *session.state().geometry(*eyes);
    EXPECT_EQ(client.width, 200);
    EXPECT_EQ(client.height, 150);
    ASSERT_TRUE(eventually([&] {
        auto frame = session.state().frameGeometry(*eyes);
        return frame && frame->height > client.height;
    })) << "openbox puts a title bar above the client";
}

TEST_F(X11SessionTest, MonitorsOfDifferentSizesWithThePrimaryAnywhere)
{
    X11Session session(X11SessionOptions::arranged({{0, 360, 1920, 1080}, {1920, 0, 2560, 1440}}, 1));
    EXPECT_EQ(session.state().primaryMonitor(), (X11Rect{1920, 0, 2560, 1440}));
    auto monitors = session.state().monitors();
    std::sort(monitors.begin(), monitors.end(), [](const X11Rect& a, const X11Rect& b) { return a.x < b.x; });
    EXPECT_EQ(monitors, (std::vector<X11Rect>{{0, 360, 1920, 1080}, {1920, 0, 2560, 1440}}));
    xcb_connection_t* c = session.connection()->get();
    auto root =
        platform::x11Reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, session.connection()->root()), nullptr));
    ASSERT_TRUE(root);
    EXPECT_EQ(std::pair(int(root->width), int(root->height)), std::pair(4480, 1440)) << "just large enough";
}

TEST_F(X11SessionTest, EndingTheSessionLeavesNoProcessOrDisplayBehind)
{
    pid_t client = 0;
    pid_t server = 0;
    std::string display;
    fs::path directory;
    {
        X11SessionOptions options;
        options.sessionBus = true;
        X11Session session(options);
        ASSERT_TRUE(session.sessionBusAddress().has_value());
        EXPECT_EQ(session.environment().at("DBUS_SESSION_BUS_ADDRESS"), *session.sessionBusAddress());
        client = session.startClient({"xeyes"}).pid();
        ASSERT_TRUE(session.waitForClient("XEyes").has_value()) << session.logs();
        display = session.display();
        directory = session.directory();
        server = session.serverProcess();
        ASSERT_GT(server, 0);
    }
    EXPECT_NE(::kill(client, 0), 0);
    // Another session running beside this one may take the display number
    // at once: the server itself must be gone, and with it its lock.
    EXPECT_NE(::kill(server, 0), 0);
    EXPECT_FALSE(fs::exists(directory));
    long lockOwner = 0;
    std::ifstream("/tmp/.X" + display.substr(1) + "-lock") >> lockOwner;
    EXPECT_NE(lockOwner, server);
}

// A look at the grabs takes neither: a menu grabs the keyboard and the
// pointer once, as it opens, and a look that held them at that moment left
// the menu without them for good. Every grab taken moves the focus and the
// pointer off a window that has both (focus and crossing events of the
// grab's mode), so such a window hears of each one.
TEST_F(X11SessionTest, ALookAtTheGrabsTakesNothingAndSeesAnotherClientsGrab)
{
    X11SessionOptions bare;
    bare.windowManager = false;
    X11Session session(bare);
    const auto open = [&] {
        return std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>(
            xcb_connect(session.display().c_str(), nullptr), xcb_disconnect);
    };
    const auto watcher = open();
    const auto other = open();
    ASSERT_EQ(xcb_connection_has_error(watcher.get()), 0);
    ASSERT_EQ(xcb_connection_has_error(other.get()), 0);
    xcb_connection_t* w = watcher.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(w)).data->root;
    const xcb_window_t window = xcb_generate_id(w);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_ENTER_WINDOW
                                           | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(w, XCB_COPY_FROM_PARENT, window, root, 0, 0, 300, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(w, window);
    xcb_set_input_focus(w, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    session.input().movePointer(150, 150);
    session.input().sync();

    // The events of grabs the watcher has heard of so far, once the server
    // has served everything asked before.
    int grabEvents = 0;
    const auto hear = [&] {
        std::free(xcb_get_input_focus_reply(w, xcb_get_input_focus(w), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(w)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
                const auto mode = reinterpret_cast<xcb_focus_in_event_t*>(event)->mode;
                grabEvents += mode == XCB_NOTIFY_MODE_GRAB || mode == XCB_NOTIFY_MODE_UNGRAB ? 1 : 0;
            } else if (type == XCB_ENTER_NOTIFY || type == XCB_LEAVE_NOTIFY) {
                const auto mode = reinterpret_cast<xcb_enter_notify_event_t*>(event)->mode;
                grabEvents += mode == XCB_NOTIFY_MODE_GRAB || mode == XCB_NOTIFY_MODE_UNGRAB ? 1 : 0;
            }
            std::free(event);
        }
        return grabEvents;
    };
    hear();

    for (int look = 0; look < 10; ++look) {
        EXPECT_FALSE(session.state().keyboardIsGrabbed());
        EXPECT_FALSE(session.state().pointerIsGrabbed());
    }
    EXPECT_EQ(hear(), 0) << "a look took the keyboard or the pointer";

    xcb_connection_t* o = other.get();
    auto keyboard = platform::x11Reply(xcb_grab_keyboard_reply(
        o, xcb_grab_keyboard(o, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    auto pointer = platform::x11Reply(xcb_grab_pointer_reply(
        o,
        xcb_grab_pointer(o, 0, root, XCB_EVENT_MASK_NO_EVENT, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    ASSERT_TRUE(keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS);
    ASSERT_TRUE(pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS);
    EXPECT_TRUE(session.state().keyboardIsGrabbed());
    EXPECT_TRUE(session.state().pointerIsGrabbed());
    EXPECT_GE(hear(), 2) << "the window hears of another client's grabs";
}

// A test that asks an ended server's display must not be answered by
// another test's server that took the number meanwhile.
TEST_F(X11SessionTest, AnEndedServersDisplayNumberStaysTakenUntilTheSessionGoes)
{
    X11SessionOptions bare;
    bare.windowManager = false;
    X11Session session(bare);
    const pid_t server = session.serverProcess();
    session.endServer();
    EXPECT_NE(::kill(server, 0), 0) << "the server is gone";
    xcb_connection_t* connection = xcb_connect(session.display().c_str(), nullptr);
    EXPECT_NE(xcb_connection_has_error(connection), 0) << "nothing answers to the ended server's name";
    xcb_disconnect(connection);
    // The lowest free number is the next server's: never this one.
    X11Session next(bare);
    EXPECT_NE(next.display(), session.display());
}

// The clients of a display without an extension are told the server lacks
// that one alone, each on a connection of its own, also when they ask again
// after a request longer than the core protocol allows; the rest reaches the
// session's server, and its answers come back.
TEST_F(X11SessionTest, ADisplayWithoutAnExtensionHidesThatOneAndPassesTheRestOn)
{
    X11SessionOptions options;
    options.windowManager = false;
    X11Session session(options);
    DisplayWithoutExtension bare(session.display(), "XInputExtension");
    for (int client = 0; client < 2; ++client) {
        const auto connection = platform::X11Connection::open(bare.display());
        xcb_connection_t* c = connection->get();
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        EXPECT_EQ(xcb_get_extension_data(c, &xcb_input_id)->present, 0) << "client " << client;
        EXPECT_NE(xcb_get_extension_data(c, &xcb_test_id)->present, 0) << "client " << client;

        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string title(300'000, 't');
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        const auto read = platform::x11Reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 0), nullptr));
        ASSERT_TRUE(read) << "client " << client;
        EXPECT_EQ(read->bytes_after, title.size()) << "client " << client;
        EXPECT_EQ(session.state().title(window), title) << "the session's server has the window";
        const std::string name = "XInputExtension";
        const auto again = platform::x11Reply(xcb_query_extension_reply(
            c, xcb_query_extension(c, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
        ASSERT_TRUE(again) << "client " << client;
        EXPECT_EQ(again->present, 0) << "asked again, client " << client;
        EXPECT_EQ(bare.refusals(), 2 * (client + 1));
    }
}

} // namespace
} // namespace tervalin::testing
