// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReads.h"
#include "tests/Support/TestMain/RegisteredWaits.h"
#include "WindowAgentSession.h"

#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Geometry/SnapWindowRequest.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <sys/wait.h>

namespace tervalin::window_agent {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using testing::drawnWindowsOf;
using testing::pixelsOfColour;
using testing::WindowAgentSession;
using vantrel::core::VantrelWindowRecord;

std::string json(const platform::json::Value& value)
{
    return platform::json::write(value, platform::json::WriteStyle::compact);
}

bool hasState(const std::vector<std::string>& states, const std::string& state)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

std::vector<std::string> lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

// The built agent on Xvfb with openbox, our Qt client and a third-party X
// client, called as the application calls it.
class WindowAgentEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace(WindowAgentSession::defaultOptions(), agentEnvironment_);
    }

    X11Session& x11() { return session_->x11(); }

    // A window client of its own class; waits for its window.
    std::pair<pid_t, xcb_window_t> startClient(const std::string& className, const std::string& title,
                                               std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments{"--class", className, "--window-title", title,
                                           "--log", (x11().directory() / (className + ".log")).string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const pid_t pid = x11().startWindowClient(arguments, "client-" + className).pid();
        const auto window = x11().waitForClient(className);
        if (!window)
            ADD_FAILURE() << className << " has no window:\n" << x11().logs();
        return {pid, window.value_or(XCB_WINDOW_NONE)};
    }

    std::optional<VantrelWindowRecord> waitForRecord(std::uint32_t windowID)
    {
        std::optional<VantrelWindowRecord> found;
        eventually([&] { return (found = session_->record(windowID)).has_value(); });
        return found;
    }

    // More variables for the agent, over the session's.
    std::map<std::string, std::string> agentEnvironment_;
    std::optional<WindowAgentSession> session_;
};

// The same, where a call of the agent over the accessibility bus to an
// application that is stopped says so and waits to go out until the agent
// is told to end, and then waits its own limit for the answer.
class WindowAgentHeldCallsEndToEndTest : public WindowAgentEndToEndTest {
protected:
    WindowAgentHeldCallsEndToEndTest() { agentEnvironment_["TERVALIN_TEST_ACCESSIBILITY_CALL_HOLD"] = "1"; }
};

TEST_F(WindowAgentEndToEndTest, ListsEveryClientWithItsProcessAndTitle)
{
    const auto [painterPid, painter] = startClient("Painter", "Canvas");
    const auto [writerPid, writer] = startClient("Writer", "Draft");
    const pid_t logoPid = x11().startClient({"xlogo"}).pid();
    const auto logo = x11().waitForClient("XLogo");
    ASSERT_TRUE(logo.has_value()) << x11().logs();
    // The window manager focuses a new window a little after listing it.
    ASSERT_TRUE(x11().waitForActiveClass("XLogo")) << x11().logs();
    session_->startAgent();

    const auto painterRecord = waitForRecord(painter);
    const auto writerRecord = waitForRecord(writer);
    const auto logoRecord = waitForRecord(*logo);
    ASSERT_TRUE(painterRecord && writerRecord && logoRecord) << session_->agentLog();
    EXPECT_EQ(painterRecord->processID, painterPid);
    EXPECT_EQ(painterRecord->title, "Canvas");
    EXPECT_EQ(painterRecord->bundleID, "Painter");
    EXPECT_EQ(writerRecord->processID, writerPid);
    EXPECT_EQ(writerRecord->title, "Draft");
    EXPECT_EQ(logoRecord->processID, logoPid);
    EXPECT_EQ(logoRecord->title, x11().state().title(*logo));
    EXPECT_FALSE(logoRecord->isMinimized);
    // The last one mapped has the focus.
    EXPECT_TRUE(logoRecord->isFrontmost);
    EXPECT_FALSE(painterRecord->isFrontmost);
}

TEST_F(WindowAgentEndToEndTest, TaskbarClicksMinimiseTheWindowInFrontAndRestoreIt)
{
    const auto [pid, window] = startClient("Painter", "Canvas");
    ASSERT_TRUE(x11().waitForActiveClass("Painter"));
    session_->startAgent();
    session_->enableWindowsMode();
    const auto record = waitForRecord(window);
    ASSERT_TRUE(record && record->isFrontmost) << session_->agentLog();

    vantrel::core::TaskbarClickRequest click{record, record->bundleID,
                                              vantrel::core::TaskbarClickBehavior::minimizeFocused};
    EXPECT_EQ(session_->ask("click " + json(encode(click))), "true") << session_->agentLog();
    EXPECT_TRUE(eventually([&, &window = window] { return hasState(x11().state().wmState(window), "_NET_WM_STATE_HIDDEN"); }));

    EXPECT_EQ(session_->ask("click " + json(encode(click))), "true") << session_->agentLog();
    EXPECT_TRUE(eventually([&, &window = window] { return !hasState(x11().state().wmState(window), "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(eventually([&, &window = window] { return x11().state().activeWindow() == window; }));
}

TEST_F(WindowAgentEndToEndTest, CloseClosesTheWindow)
{
    const auto [pid, window] = startClient("Painter", "Canvas");
    session_->startAgent();
    session_->enableWindowsMode();
    const auto record = waitForRecord(window);
    ASSERT_TRUE(record.has_value()) << session_->agentLog();

    EXPECT_EQ(session_->ask("close " + json(encode(vantrel::core::TaskbarWindowRequest{*record}))), "true")
        << session_->agentLog();
    EXPECT_TRUE(eventually([&, &window = window] {
        const auto clients = x11().state().clientList();
        return std::find(clients.begin(), clients.end(), window) == clients.end();
    }));
}

TEST_F(WindowAgentEndToEndTest, MenuActionsListTheClientsFileAndWindowItemsAndPressThem)
{
    const auto [pid, window] = startClient("Painter", "Canvas");
    session_->startAgent();
    session_->enableWindowsMode();
    ASSERT_TRUE(waitForRecord(window).has_value()) << session_->agentLog();

    const std::string request = json(encode(vantrel::core::TaskbarAppMenuRequest{std::nullopt, "Painter"}));
    std::string actions;
    eventually([&] { return (actions = session_->ask("menu " + request)).find("file>new window") != std::string::npos; });
    EXPECT_NE(actions.find("\"id\":\"file>new window\""), std::string::npos) << actions << session_->agentLog();
    EXPECT_NE(actions.find("\"id\":\"window>bring all to front\""), std::string::npos) << actions;
    EXPECT_EQ(actions.find("print"), std::string::npos) << "not offered: " << actions;

    vantrel::core::TaskbarAppCommandRequest command;
    command.command = vantrel::core::TaskbarAppCommand::menuItem;
    command.bundleID = "Painter";
    command.menuPath = std::vector<std::string>{"File", "New Window"};
    EXPECT_EQ(session_->ask("command " + json(encode(command))), "true") << session_->agentLog();
    EXPECT_TRUE(eventually([&] { return lines(x11().directory() / "Painter.log") == std::vector<std::string>{"File>New Window"}; }));
    EXPECT_TRUE(eventually([&] {
        int painters = 0;
        for (const auto client : x11().state().clientList()) {
            const auto windowClass = x11().state().windowClass(client);
            painters += windowClass && windowClass->className == "Painter";
        }
        return painters == 2;
    }));

    // A new window through the application's own menu item of that name.
    command.command = vantrel::core::TaskbarAppCommand::newWindow;
    command.menuPath.reset();
    EXPECT_EQ(session_->ask("command " + json(encode(command))), "true") << session_->agentLog();
    EXPECT_TRUE(eventually([&] { return lines(x11().directory() / "Painter.log").size() == 2; }))
        << session_->agentLog();
}

TEST_F(WindowAgentEndToEndTest, ClickingAnApplicationThatDoesNotRunStartsItFromItsDesktopEntry)
{
    session_->installApplication("org.tervalin.test.Logo", "Logo", "xlogo -fg \"dark red\" %U", "XLogo");
    session_->startAgent();
    session_->enableWindowsMode();

    vantrel::core::TaskbarClickRequest click{std::nullopt, "org.tervalin.test.Logo",
                                              vantrel::core::TaskbarClickBehavior::minimizeFocused};
    EXPECT_EQ(session_->ask("click " + json(encode(click))), "true") << session_->agentLog();
    const auto window = x11().waitForClient("XLogo");
    ASSERT_TRUE(window.has_value()) << session_->agentLog();
    const auto record = waitForRecord(*window);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->bundleID, "org.tervalin.test.Logo");
    EXPECT_EQ(record->appName, "Logo");
}

// A login agent whose X session ended has nothing left to serve: it says so
// and ends with a failure, so whoever supervises it may start it again.
TEST_F(WindowAgentEndToEndTest, TheAgentEndsWithAFailureOnceItsDisplayIsGone)
{
    session_->startAgent();
    x11().endServer();
    // It ends at once: well within the fixture's wait, however busy the
    // machine.
    const auto status = session_->agent().waitForExit(tervalin::testing::X11Session::startLimit);
    ASSERT_TRUE(status.has_value()) << "still running:\n" << session_->agentLog();
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << session_->agentLog();
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(session_->agentLog().find("WindowAgent lost the X display " + x11().display()), std::string::npos)
        << session_->agentLog();
}

// A logout's SIGTERM reaches the agent in the middle of an Accessibility
// call to an application that no longer answers its accessibility bus (it
// is stopped): the call waits its own quarter second for the answer, and
// the agent, which lets a running call go on for two seconds, ends by
// itself once it is over, in order and without a crash. Neither waits on
// the application.
TEST_F(WindowAgentHeldCallsEndToEndTest, ASIGTERMDuringACallToAStoppedApplicationEndsTheAgentInOrder)
{
    const auto [pid, window] = startClient("Painter", "Canvas");
    session_->startAgent();
    session_->enableWindowsMode();
    ASSERT_TRUE(waitForRecord(window).has_value()) << session_->agentLog();

    const std::string callToClient = " (process " + std::to_string(pid) + "), which is stopped, is held until ";
    const auto callsToClient = [&] {
        const auto lines = session_->agent().errorLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(callToClient) != std::string::npos; });
    };
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const std::string request = json(encode(vantrel::core::TaskbarAppMenuRequest{std::nullopt, "Painter"}));
    auto asked = std::async(std::launch::async, [&] { return session_->ask("menu " + request); });
    // The menu's first call to the stopped client waits to go out until the
    // agent is told to end.
    const bool inTheCall = eventually([&] { return callsToClient() > 0; });
    ASSERT_EQ(::kill(session_->agent().pid(), SIGTERM), 0);
    // The client stays stopped until the agent has ended or the wait is
    // over: ending at all says that it never waited for the stopped client.
    const auto status = session_->agent().waitForExit(tervalin::testing::X11Session::startLimit);
    ::kill(pid, SIGCONT);
    // Its end is named should it hang; the future's own end waits for it
    // all the same.
    tervalin::testing::waitForFuture(asked, tervalin::testing::X11Session::startLimit, "the menu's request");
    ASSERT_TRUE(inTheCall) << "no call to the stopped client began:\n" << session_->agentLog();
    ASSERT_TRUE(status.has_value()) << "still running:\n" << session_->agentLog();
    // The agent ends with a failure when its end takes more than 5 s, and
    // without taking itself apart when a call still runs after 2 s: the
    // status and its log say whether the call kept its own limit.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << session_->agentLog();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << session_->agentLog();
    EXPECT_NE(session_->agentLog().find("SIGTERM received; ending"), std::string::npos) << session_->agentLog();
    EXPECT_EQ(session_->agentLog().find("WindowAgent ends while an Accessibility call still runs"), std::string::npos)
        << "the call outlasted its own limit\n"
        << session_->agentLog();
}

TEST_F(WindowAgentEndToEndTest, ScrollingPutsThePointerAtThePointAndLeavesItThere)
{
    // A window of the test's own under the point, above everything, that
    // hears the wheel's buttons and every move of the pointer in it, over
    // it and out of it.
    const auto connection = platform::X11Connection::open(x11().display());
    xcb_connection_t* own = connection->get();
    const xcb_window_t target = xcb_generate_id(own);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_POINTER_MOTION |
                                           XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW};
    xcb_create_window(own, XCB_COPY_FROM_PARENT, target, connection->root(), 200, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                      values);
    xcb_map_window(own, target);
    connection->sync();
    session_->startAgent();

    // What the window heard, in the server's order: a press ("press 5 at
    // 300,200"), the pointer coming in or moving in it ("at 300,200"), or
    // leaving it ("left").
    std::vector<std::string> heard;
    const auto take = [&] {
        while (auto* event = xcb_poll_for_event(own)) {
            std::ostringstream line;
            switch (event->response_type & 0x7F) {
            case XCB_BUTTON_PRESS: {
                const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
                line << "press " << int{press->detail} << " at " << press->root_x << "," << press->root_y;
                break;
            }
            case XCB_MOTION_NOTIFY: {
                const auto* motion = reinterpret_cast<xcb_motion_notify_event_t*>(event);
                line << "at " << motion->root_x << "," << motion->root_y;
                break;
            }
            case XCB_ENTER_NOTIFY: {
                const auto* enter = reinterpret_cast<xcb_enter_notify_event_t*>(event);
                line << "at " << enter->root_x << "," << enter->root_y;
                break;
            }
            case XCB_LEAVE_NOTIFY: line << "left"; break;
            default: break;
            }
            std::free(event);
            // A move into the window comes as its entry and a motion at
            // one place: one place.
            const bool samePlace = line.str().starts_with("at ") && !heard.empty() && heard.back() == line.str();
            if (!line.str().empty() && !samePlace)
                heard.push_back(line.str());
        }
    };
    const auto pressesHeard = [&] {
        return std::count_if(heard.begin(), heard.end(), [](const std::string& line) { return line.starts_with("press"); });
    };

    // 40 points down: four clicks of the wheel's downward button (5), each
    // with the pointer at the point.
    EXPECT_EQ(session_->ask("scroll -40 300 200"), "true") << session_->agentLog();
    // Then a scroll of one click at another point of the window: the agent
    // posts both on one stream, so its press comes after anything the first
    // scroll posted, a pointer taken back included.
    EXPECT_EQ(session_->ask("scroll -10 320 210"), "true") << session_->agentLog();
    EXPECT_TRUE(eventually([&] {
        take();
        return pressesHeard() >= 5;
    })) << ::testing::PrintToString(heard) << "\n" << session_->agentLog();
    // What the second scroll's own posting does after its press is not
    // judged here.
    for (int presses = 0, index = 0; index < static_cast<int>(heard.size()); ++index) {
        if (heard[static_cast<std::size_t>(index)].starts_with("press") && ++presses == 5) {
            heard.resize(static_cast<std::size_t>(index) + 1);
            break;
        }
    }
    // The pointer stays at the point from the first press until the second
    // scroll moves it.
    const std::vector<std::string> expected{"at 300,200",   "press 5 at 300,200", "press 5 at 300,200",
                                            "press 5 at 300,200", "press 5 at 300,200", "at 320,210",
                                            "press 5 at 320,210"};
    EXPECT_EQ(heard, expected);
}

TEST_F(WindowAgentEndToEndTest, SnappingTheFocusedWindowLeftGivesItTheHalfTheGeometryComputes)
{
    const auto [pid, window] = startClient("Painter", "Canvas", {"--size", "500x400", "--position", "300,200"});
    ASSERT_TRUE(x11().waitForActiveClass("Painter"));
    session_->startAgent();
    session_->enableWindowsMode();
    ASSERT_TRUE(waitForRecord(window).has_value()) << session_->agentLog();

    const vantrel::core::SnapWindowRequest left{vantrel::core::SnapTilingDirection::left, false};
    EXPECT_EQ(session_->askAsInputAgent("snap " + json(encode(left))), "true") << session_->agentLog();
    // The left half of the 1280 x 800 screen above the 52 pixels of the
    // taskbar strip, frame and title bar included.
    const tervalin::testing::X11Rect expected{0, 0, 640, 748};
    EXPECT_TRUE(eventually([&, &window = window] { return x11().state().frameGeometry(window) == expected; }))
        << "at " << ::testing::PrintToString(x11().state().frameGeometry(window)) << "\n" << session_->agentLog();
}

// The screen's one monitor, 1280 x 800, loses 200 rows under a window that
// rests clear of the taskbar strip: no window moves, the server tells only
// of the new monitor, and the window, now over the strip's 52 pixels, is
// cut back to the strip's edge.
TEST_F(WindowAgentEndToEndTest, AWindowAtRestIsPutOffTheStripWhenItsDisplayShrinksUnderIt)
{
    const auto [pid, window] = startClient("Reader", "Pages", {"--size", "600x400", "--position", "200,250"});
    ASSERT_TRUE(x11().waitForActiveClass("Reader"));
    session_->startAgent();
    session_->enableWindowsMode();
    ASSERT_TRUE(waitForRecord(window).has_value()) << session_->agentLog();
    const auto before = x11().state().frameGeometry(window);
    ASSERT_TRUE(before.has_value());
    ASSERT_LT(before->y + before->height, 800 - 52) << "clear of the strip";
    // The watch's first looks find the window clear of the strip, and it
    // says when its ticks look at nothing more: the change then comes to a
    // watch at rest, with no word of any window.
    ASSERT_TRUE(session_->agent().waitForErrorLine("RESV at rest", X11Session::startLimit)) << session_->agentLog();

    x11().setMonitors({{0, 0, 1280, 600}}, 0);
    EXPECT_TRUE(eventually([&, &window = window] {
        const auto frame = x11().state().frameGeometry(window);
        return frame && frame->y >= 0 && frame->y + frame->height == 600 - 52;
    })) << "at " << ::testing::PrintToString(x11().state().frameGeometry(window)) << "\n"
        << session_->agentLog();
}

TEST_F(WindowAgentEndToEndTest, AltTabShowsEachWindowsPictureAndCommittingRaisesTheChosenWindow)
{
    const auto [redPid, red] = startClient("Red", "Red", {"--color", "#cc2233", "--size", "400x300", "--position", "0,0"});
    const auto [greenPid, green] =
        startClient("Green", "Green", {"--color", "#22aa44", "--size", "400x300", "--position", "420,0"});
    const auto [bluePid, blue] =
        startClient("Blue", "Blue", {"--color", "#3355cc", "--size", "400x300", "--position", "840,0"});
    ASSERT_TRUE(x11().waitForActiveClass("Blue"));
    session_->startAgent();
    session_->enableWindowsMode();
    ASSERT_TRUE(waitForRecord(red) && waitForRecord(green) && waitForRecord(blue)) << session_->agentLog();

    // Most recently used first: the window in front, then the others top
    // down; the first Tab selects the second.
    std::string shown;
    eventually([&] { return (shown = session_->askAsInputAgent("alttab false")) == "true"; });
    ASSERT_EQ(shown, "true") << session_->agentLog();
    auto& connection = *x11().connection();
    std::vector<xcb_window_t> panels;
    ASSERT_TRUE(eventually([&] { return !(panels = drawnWindowsOf(connection, session_->agent().pid())).empty(); }))
        << session_->agentLog();
    EXPECT_TRUE(eventually([&] {
        return pixelsOfColour(connection, panels.front(), 0xcc2233) > 500 &&
               pixelsOfColour(connection, panels.front(), 0x22aa44) > 500 &&
               pixelsOfColour(connection, panels.front(), 0x3355cc) > 500;
    })) << "each card shows its window's colour";
    // The panel is never listed: judged on a list the agent made once the
    // window manager had taken the panel on, as a list naming a title given
    // after that is.
    const auto& panelWindow = panels.front();
    ASSERT_TRUE(eventually([&] {
        const auto stacked = x11().state().clientListStacking();
        return std::find(stacked.begin(), stacked.end(), panelWindow) != stacked.end();
    })) << "the window manager never took the panel on\n" << session_->agentLog();
    const std::string renamed = "Red, renamed";
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, red, connection.atoms().get("_NET_WM_NAME"),
                        connection.atoms().get("UTF8_STRING"), 8, static_cast<std::uint32_t>(renamed.size()),
                        renamed.data());
    connection.flush();
    std::vector<VantrelWindowRecord> listed;
    ASSERT_TRUE(eventually([&, &red = red] {
        listed = session_->windows();
        return std::any_of(listed.begin(), listed.end(), [&](const VantrelWindowRecord& record) {
            return record.windowID == red && record.title == renamed;
        });
    })) << session_->agentLog();
    for (const auto& record : listed)
        EXPECT_NE(record.processID, session_->agent().pid()) << "the panel is the agent's own, never listed";

    EXPECT_EQ(session_->askAsInputAgent("commit"), "true");
    EXPECT_TRUE(eventually([&, &green = green] { return x11().state().activeWindow() == green; }));
    EXPECT_TRUE(eventually([&] { return drawnWindowsOf(connection, session_->agent().pid()).empty(); }))
        << "the panel is gone";
}

TEST_F(WindowAgentEndToEndTest, SnapLayoutsCloseOnEscapeAndOnAClickElsewhereInAnotherProgram)
{
    const auto [pid, window] = startClient("Painter", "Canvas", {"--size", "600x400", "--position", "300,200"});
    ASSERT_TRUE(x11().waitForActiveClass("Painter"));
    session_->startAgent();
    session_->enableWindowsMode();
    ASSERT_TRUE(waitForRecord(window).has_value()) << session_->agentLog();
    auto& connection = *x11().connection();
    const auto panelShown = [&] { return !drawnWindowsOf(connection, session_->agent().pid()).empty(); };
    // The panel also goes by itself, after its time: the agent's log says
    // what closed it, the closings in order.
    const auto closedBy = [&](std::size_t closing) {
        std::vector<std::string> closings;
        eventually([&] {
            closings.clear();
            for (const auto& line : session_->agent().errorLines()) {
                if (const auto at = line.find("Snap panel closed by "); at != std::string::npos)
                    closings.push_back(line.substr(at + std::string_view("Snap panel closed by ").size()));
            }
            return closings.size() > closing;
        });
        return closings.size() > closing ? closings[closing] : "nothing";
    };
    auto& input = x11().input();

    // Escape typed into the client, which has the focus.
    ASSERT_EQ(session_->askAsInputAgent("snaplayouts"), "true") << session_->agentLog();
    ASSERT_TRUE(eventually(panelShown)) << session_->agentLog();
    input.tap(XKB_KEY_Escape);
    input.sync();
    EXPECT_EQ(closedBy(0), "Escape") << session_->agentLog();
    ASSERT_TRUE(eventually([&] { return !panelShown(); })) << session_->agentLog();

    // A click into the client's lower left corner, well off the panel,
    // which lies over the window's top middle.
    ASSERT_EQ(session_->askAsInputAgent("snaplayouts"), "true") << session_->agentLog();
    ASSERT_TRUE(eventually(panelShown)) << session_->agentLog();
    input.movePointer(320, 580);
    input.click(1);
    input.sync();
    EXPECT_EQ(closedBy(1), "a press off it") << session_->agentLog();
    EXPECT_TRUE(eventually([&] { return !panelShown(); })) << session_->agentLog();
    EXPECT_TRUE(x11().state().frameGeometry(window).has_value()) << "the client stays";
}

} // namespace
} // namespace tervalin::window_agent
