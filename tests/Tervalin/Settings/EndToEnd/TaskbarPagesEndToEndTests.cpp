// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "SettingsWindowDriver.h"
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "SettingsInstallation.h"
#include "WindowManagerTurn.h"
#include "X11Session.h"
#include "tests/Support/StoppedProcess.h"

#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace tervalin::settings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiPart;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::logTimeOf;
using tervalin::testing::SettingsWindowDriver;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

constexpr const char* terminalTitle = "Tervalin Test Terminal";
constexpr const char* logoTitle = "Tervalin Test Logo";
// xterm's desktop entry, the only one the application and the agents see.
constexpr const char* terminalID = "org.example.XTerm";
constexpr const char* terminalName = "Test Terminal";

// The requests that programs make of the window manager as pagers do (a
// client message to the root window), each as the server passes it on: a
// connection of its own that hears what reaches the root's children.
class WindowManagerRequests {
public:
    explicit WindowManagerRequests(const X11Session& session)
        : connection_(platform::X11Connection::open(session.display()))
    {
        connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        connection_->sync();
    }

    // The windows that requests of this type named, in the order made, up
    // to what the server had passed on when this was called.
    std::vector<xcb_window_t> windowsNamedBy(const char* type)
    {
        connection_->sync();
        const xcb_atom_t wanted = connection_->atoms().get(type);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                heard_.emplace_back(message->type, message->window);
            }
            free(event);
        }
        std::vector<xcb_window_t> windows;
        for (const auto& [messageType, window] : heard_) {
            if (messageType == wanted)
                windows.push_back(window);
        }
        return windows;
    }

private:
    std::shared_ptr<platform::X11Connection> connection_;
    std::vector<std::pair<xcb_atom_t, xcb_window_t>> heard_;
};

// The real application with both agents on Xvfb and openbox, an xterm and
// an xlogo running, its settings window found and clicked through the
// accessibility bus as a user would find it on screen.
class TaskbarPagesEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(X11SessionOptions{.accessibilityBus = true});
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
        session->startClient({"xterm", "-T", terminalTitle, "-geometry", "60x10+300+300"});
        terminal = session->waitForClient("XTerm");
        session->startClient({"xlogo", "-title", logoTitle, "-geometry", "120x120+600+300"});
        logo = session->waitForClient("XLogo");
        ASSERT_TRUE(terminal && logo) << session->logs();

        installation = tervalin::testing::installWithSettingsShown(app::testing::builtPrograms(),
            [](vantrel::core::VantrelConfig& c) { c.taskbar.groupWindows = true; });
        // The desktop's entries are this folder's alone, so that xterm is
        // known by the entry here and by no entry of the machine's.
        const fs::path data = session->directory() / "desktop-data";
        fs::create_directories(data / "applications");
        std::ofstream(data / "applications" / (std::string(terminalID) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << terminalName << "\nExec=xterm\nStartupWMClass=XTerm\n";
        application = &app::testing::startOnAccessibilityBus(*installation, *session, {{"XDG_DATA_DIRS", data.string()}});
        settings = std::make_unique<SettingsWindowDriver>(*session, *application, tree.get());
        if (holdsTheWindowAgent) {
            // Stopped as soon as it is started, long before it can have
            // looked at any window.
            const std::string started = "started com.caldremon.tervalin.window-agent as process ";
            ASSERT_TRUE(application->waitForErrorLine(started)) << settings->log();
            for (const std::string& line : application->errorLines()) {
                if (const auto at = line.find(started); at != std::string::npos)
                    windowAgent = static_cast<pid_t>(std::stol(line.substr(at + started.size())));
            }
            ASSERT_TRUE(windowAgent > 0) << settings->log();
            ASSERT_EQ(::kill(windowAgent, SIGSTOP), 0);
            ASSERT_TRUE(eventually([&] { return tervalin::testing::everyThreadStopped(windowAgent); }));
        } else {
            ASSERT_TRUE(app::testing::waitForAgentHealth(*application, "window-agent", app::testing::agentsAnswerLimit))
                << settings->log() << installation->agentLogs();
        }
        ASSERT_TRUE(eventually([&] { return settings->window().has_value(); })) << settings->log();
        ASSERT_TRUE(tree->waitForWindow(application->pid(), "Tervalin")) << settings->describe() << settings->log();
    }

    void TearDown() override
    {
        if (windowAgent > 0)
            ::kill(windowAgent, SIGCONT);
    }

    void clickObject(const std::string& role, const std::string& name, int button = 1)
    {
        ASSERT_TRUE(settings->click(role, name, button))
            << name << " is not on screen: " << settings->missed() << "\n" << settings->describe();
    }

    void clickButton(const std::string& name, int button = 1) { clickObject("push button", name, button); }

    void openSection(const std::string& title) { clickButton(title); }

    // The gap slider on screen: a hidden one takes no click.
    std::optional<platform::AtspiObject> shownGapSlider()
    {
        return tree->waitForShown(application->pid(), "slider", "Gap");
    }

    // Whether the gap slider on screen holds the focus. Every slider of
    // that name the application has on the bus is asked, not the object
    // found before the click: a red run had that object answer "not
    // focused" throughout while the application's focus was on a slider
    // of that name at the same place.
    bool gapSliderFocused()
    {
        const auto found = tree->parts(application->pid(), "slider", "Gap");
        return std::any_of(found.begin(), found.end(), [](const AtspiPart& part) { return part.shown && part.focused; });
    }

    // Each slider of that name, for a failing test's message.
    std::string gapSliders()
    {
        std::string text;
        for (const AtspiPart& part : tree->parts(application->pid(), "slider", "Gap"))
            text += (text.empty() ? "" : ", ") + part.object.busName + " " + part.object.path + " "
                    + (part.shown ? "shown" : "hidden") + (part.focused ? ", focused" : "");
        return text.empty() ? std::string("none") : text;
    }

    std::vector<std::uint32_t> strut(xcb_window_t window) const
    {
        return platform::X11Properties(*session->connection())
            .cardinals(window, "_NET_WM_STRUT_PARTIAL")
            .value_or(std::vector<std::uint32_t>{});
    }

    // Opens the context menu of the live list's row of that window title and
    // chooses its item `item`.
    void chooseFromRowMenu(const std::string& title, int item)
    {
        ASSERT_TRUE(settings->findRow(title)) << title << "\n" << settings->describe();
        ASSERT_TRUE(settings->chooseFromMenu([&] { settings->click("list item", title, 3); }, item))
            << "the row's menu did not open or close: " << settings->missed() << "\n" << settings->log();
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<AtspiTree> tree;
    std::optional<xcb_window_t> terminal;
    std::optional<xcb_window_t> logo;
    std::unique_ptr<app::testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
    std::unique_ptr<SettingsWindowDriver> settings;
    // Set before SetUp: the window agent is stopped right after its start,
    // in `windowAgent`, and the test lets it go on.
    bool holdsTheWindowAgent = false;
    pid_t windowAgent = 0;
};

class TaskbarPagesHeldWindowAgentTest : public TaskbarPagesEndToEndTest {
protected:
    void SetUp() override
    {
        holdsTheWindowAgent = true;
        TaskbarPagesEndToEndTest::SetUp();
    }
};

TEST_F(TaskbarPagesEndToEndTest, TheLiveListShowsTheClientsByTitleAndARowActivatesItsWindow)
{
    openSection("Windows");
    // Nested rows lead with the window's title.
    ASSERT_TRUE(settings->findRow(terminalTitle)) << settings->describe();
    ASSERT_TRUE(settings->findRow(logoTitle)) << settings->describe();

    ASSERT_TRUE(eventually([&] { return session->state().activeWindow() == settings->window(); }))
        << "the sidebar's click did not leave the settings window active";
    ASSERT_TRUE(settings->click("list item", logoTitle))
        << "the row is not on screen: " << settings->missed() << "\n" << settings->describe();
    EXPECT_TRUE(eventually([&] { return session->state().activeWindow() == logo; }))
        << "the click did not activate xlogo\n" << settings->log();
}

TEST_F(TaskbarPagesEndToEndTest, LeftEdgeMovesTheStripWhoseStrutReservesTheLeftEdge)
{
    std::optional<xcb_window_t> strip;
    ASSERT_TRUE(eventually([&] {
        strip = app::testing::viewableWindowTitled(*session, "Tervalin Taskbar");
        return strip.has_value();
    })) << settings->log();
    openSection("Taskbar");
    clickObject("check box", "Left edge");
    EXPECT_TRUE(eventually([&] {
        const auto reserved = strut(*strip);
        const auto frame = session->state().frameGeometry(*strip);
        return reserved.size() == 12 && reserved[0] > 0 && reserved[3] == 0 && frame && frame->x == 0
               && frame->height > frame->width;
    })) << ::testing::PrintToString(strut(*strip)) << settings->log();
}

TEST_F(TaskbarPagesEndToEndTest, TryingAltTabShowsTheSwitcherAndHidesItWithoutSwitching)
{
    openSection("Alt-Tab");
    const auto button = tree->waitFor(application->pid(), "push button", "Try Alt-Tab");
    ASSERT_TRUE(button) << settings->describe();
    ASSERT_TRUE(eventually([&] { return session->state().activeWindow() == settings->window(); }));
    const auto active = session->state().activeWindow();
    // Timed from the click, which comes before the switcher shows: seeing it
    // shown can come late on a busy machine, and would shorten the span.
    // It shows for a few seconds only: its showing is watched for, as a look
    // at every window on a busy machine may come after it.
    WindowManagerRequests requests(*session);
    std::optional<app::testing::RootMapWatch> shows(std::in_place, *session);
    const auto clickedAt = std::chrono::steady_clock::now();
    clickButton("Try Alt-Tab");
    ASSERT_TRUE(shows->mappedWindowTitled("Window Switcher", X11Session::startLimit))
        << "the switcher did not show\n" << settings->log() << installation->agentLogs();
    EXPECT_TRUE(eventually([&] {
        return !app::testing::viewableWindowTitled(*session, "Window Switcher").has_value();
    }))
        << "the switcher stayed\n" << settings->log();
    EXPECT_GE(std::chrono::steady_clock::now() - clickedAt, 2s) << "hidden about 2.5 s after it showed";

    // A switch would be asked of the window manager from the window agent's
    // queue of actions, ahead of what the agent is asked after it: a second
    // try-out, pressed as a screen reader presses the button (a click would
    // move the focus itself), shows the switcher once the agent has done
    // what came before; the window manager caught up then, the active window
    // says whether the first one switched.
    shows.emplace(*session);
    ASSERT_TRUE(tree->doAction(*button)) << settings->describe();
    ASSERT_TRUE(shows->mappedWindowTitled("Window Switcher", X11Session::startLimit))
        << "the second try-out did not show the switcher\n" << settings->log() << installation->agentLogs();
    ASSERT_TRUE(tervalin::testing::windowManagerCaughtUp(*session));
    EXPECT_EQ(session->state().activeWindow(), active) << "the try-out switched windows";
    for (const xcb_window_t asked : requests.windowsNamedBy("_NET_ACTIVE_WINDOW"))
        EXPECT_EQ(asked, *active) << "the try-out asked for another window";
}

TEST_F(TaskbarPagesEndToEndTest, CloseWindowFromARowsMenuClosesThatClient)
{
    openSection("Windows");
    ASSERT_TRUE(settings->findRow(logoTitle)) << settings->describe();
    WindowManagerRequests requests(*session);
    // "Close Window" is the menu's first item.
    chooseFromRowMenu(logoTitle, 0);
    EXPECT_TRUE(eventually([&] {
        const auto clients = session->state().clientList();
        return std::find(clients.begin(), clients.end(), *logo) == clients.end();
    })) << "xlogo is still in _NET_CLIENT_LIST\n" << settings->log();
    // The window agent asks the window manager to close a window as a pager
    // does; the close of xlogo has been asked for, and anything asked with
    // it has been carried out, once the window manager has caught up.
    ASSERT_TRUE(tervalin::testing::windowManagerCaughtUp(*session));
    EXPECT_EQ(requests.windowsNamedBy("_NET_CLOSE_WINDOW"), std::vector<xcb_window_t>{*logo})
        << "only xlogo is asked to close\n" << installation->agentLogs();
    const auto clients = session->state().clientList();
    EXPECT_NE(std::find(clients.begin(), clients.end(), *terminal), clients.end()) << "xterm stays";
}

TEST_F(TaskbarPagesEndToEndTest, PinAppFromARowsMenuPinsTheApplicationOnTheStripAndInThePinnedApps)
{
    openSection("Windows");
    ASSERT_TRUE(settings->findRow(terminalTitle)) << settings->describe();
    // "Close Window", then "Pin App" after a separator.
    chooseFromRowMenu(terminalTitle, 1);
    ASSERT_TRUE(eventually([&] {
        const auto saved = installation->readConfig();
        return saved && std::find(saved->taskbar.pinned.begin(), saved->taskbar.pinned.end(), terminalID)
                            != saved->taskbar.pinned.end();
    })) << "config.json did not pin xterm\n" << settings->log();
    // The pinned apps list it by its id under its name.
    EXPECT_TRUE(settings->find("label", terminalID)) << settings->describe();
    EXPECT_TRUE(settings->find("label", terminalName)) << settings->describe();
    // The strip keeps a button for it once its window is gone.
    app::testing::closeWindow(*session, *terminal);
    EXPECT_TRUE(eventually([&] {
        return settings->describe().find(std::string(": ") + terminalName + ", Pinned") != std::string::npos;
    })) << settings->describe();
}

TEST_F(TaskbarPagesEndToEndTest, SnappingLeftKeepsTheGapSetOnTheWindowsPanel)
{
    openSection("Windows");
    const auto slider = shownGapSlider();
    ASSERT_TRUE(slider) << settings->describe();
    const auto savedGap = [&]() -> std::optional<std::int64_t> {
        const auto saved = installation->readConfig();
        return saved ? std::optional<std::int64_t>(saved->snapping.gap) : std::nullopt;
    };
    // How often the window agent has logged `what`: "accepted config
    // snapshot" once for each configuration the application sends it, which
    // it does after each save.
    const auto agentLines = [&](std::string_view what) {
        const std::string log = installation->agentLog("com.caldremon.tervalin.window-agent");
        std::size_t count = 0;
        for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++count;
        return count;
    };
    // Clicked for the focus, then an arrow key at a time once it has it,
    // each waited for in config.json (the slider shows each stored value as
    // it comes back).
    ASSERT_TRUE(settings->click(*slider)) << "the slider is not on screen\n" << settings->describe();
    ASSERT_TRUE(eventually([&] { return gapSliderFocused(); }))
        << "the click did not give the slider the focus; the sliders: " << gapSliders() << "; "
        << settings->lastClick() << "\n" << settings->log();
    // Each step is one save, which the application sends the agent as well.
    const std::size_t sentBefore = agentLines("accepted config snapshot");
    std::size_t saves = 0;
    for (int step = 0; step < 40 && savedGap() != 16; ++step) {
        const std::int64_t before = savedGap().value_or(0);
        session->input().tap(before < 16 ? XKB_KEY_Right : XKB_KEY_Left);
        session->input().sync();
        ASSERT_TRUE(eventually([&] { return savedGap() != before; }))
            << "config.json's gap stayed " << before << "\n" << settings->log();
        ++saves;
    }
    ASSERT_EQ(savedGap(), 16) << settings->log();
    // The agent snaps with the gap it last took in: a busy one may still be
    // taking in an earlier step's, so it has to have taken in the last save.
    ASSERT_TRUE(eventually([&] { return agentLines("accepted config snapshot") >= sentBefore + saves; }))
        << installation->agentLogs();

    // Super-Left on xterm, made active as a pager does (the settings window
    // lies over it).
    ASSERT_TRUE(SettingsWindowDriver::activate(*session, *terminal)) << "xterm did not become active";
    const auto workArea = platform::X11Properties(*session->connection())
                              .cardinals(session->connection()->root(), "_NET_WORKAREA")
                              .value_or(std::vector<std::uint32_t>{});
    ASSERT_GE(workArea.size(), 4U);
    const auto snapped = [&] {
        const auto frame = session->state().frameGeometry(*terminal);
        return frame && frame->x == static_cast<int>(workArea[0]) + 16;
    };
    // Pressed once the input agent holds its keys.
    ASSERT_TRUE(eventually([&] { return installation->heldBackChords() > 0; }, app::testing::agentsAnswerLimit))
        << installation->agentLogs();
    session->input().chord({XKB_KEY_Super_L}, XKB_KEY_Left);
    session->input().sync();
    EXPECT_TRUE(eventually(snapped))
        << "xterm's frame is at " << ::testing::PrintToString(session->state().frameGeometry(*terminal))
        << ", the work area at " << ::testing::PrintToString(workArea) << "\n" << settings->log()
        << installation->agentLogs();
}

// The settings window is placed before the taskbar strip has reserved the
// bottom edge, and the strip lies over the window's bottom until the window
// agent takes the window off it. Held still from its start, the agent leaves
// the window there while the panel is scrolled to the gap slider, which then
// lies in the strip's band: a click at its place would reach the strip. Let
// go once the slider stands there, the agent takes the window off the
// strip, and the click reaches the slider.
TEST_F(TaskbarPagesHeldWindowAgentTest, TheGapSliderUnderTheStripTakesTheClickOnceTheWindowIsOffIt)
{
    const auto screen = session->state().geometry(session->connection()->root());
    ASSERT_TRUE(screen);
    std::vector<std::uint32_t> workArea;
    ASSERT_TRUE(eventually([&] {
        workArea = platform::X11Properties(*session->connection())
                       .cardinals(session->connection()->root(), "_NET_WORKAREA")
                       .value_or(std::vector<std::uint32_t>{});
        return workArea.size() >= 4 && static_cast<int>(workArea[1] + workArea[3]) < screen->y + screen->height;
    })) << "the strip reserved no edge\n" << settings->log();
    const int stripTop = static_cast<int>(workArea[1] + workArea[3]);
    const auto frame = session->state().frameGeometry(*settings->window());
    ASSERT_TRUE(frame && frame->y + static_cast<int>(frame->height) > stripTop)
        << "the settings window is not under the strip: " << ::testing::PrintToString(frame) << "\n" << settings->log();

    openSection("Windows");
    const auto slider = shownGapSlider();
    ASSERT_TRUE(slider) << settings->describe();
    // Read on a bus connection of its own, beside the driver's.
    AtspiTree watch(*session->sessionBusAddress());
    auto clicked = std::async(std::launch::async, [&] { return settings->click(*slider); });
    EXPECT_TRUE(eventually([&] {
        const auto extents = watch.screenExtents(*slider);
        return extents && extents->y + extents->height / 2 >= stripTop;
    })) << "the slider was not scrolled under the strip\n" << settings->log();
    ASSERT_EQ(::kill(windowAgent, SIGCONT), 0);
    ASSERT_TRUE(clicked.get()) << "the slider is not on screen\n" << settings->describe();
    // Which window was active, and when, while the slider was waited for:
    // whether the click never made the settings window active, or another
    // window took over after it.
    std::string activeWindows;
    std::optional<xcb_window_t> lastActive;
    const bool focused = eventually([&] {
        const auto active = session->state().activeWindow();
        if (active != lastActive || activeWindows.empty()) {
            lastActive = active;
            activeWindows += (activeWindows.empty() ? "" : ", then ")
                             + (active ? session->state().title(*active).value_or("untitled") : std::string("none"))
                             + " from " + logTimeOf(std::chrono::system_clock::now());
        }
        return gapSliderFocused();
    });
    if (!focused) {
        // Whether the press went elsewhere or the focus left after it. A
        // press on the slider's groove steps the stored gap from its first
        // value. Said first: the logs that follow can be long.
        xcb_connection_t* c = session->connection()->get();
        const auto focus = platform::x11Reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const auto shown = settings->window();
        const auto saved = installation->readConfig();
        // Where the application has its focus: a press that reached the
        // window beside the slider gives it to the part it reached.
        const std::string focusedParts = tree->focusedParts(application->pid());
        ADD_FAILURE() << "the click did not give the slider the focus (the one clicked " << slider->busName << " "
                      << slider->path << "; the sliders: " << gapSliders() << "); active: " << activeWindows
                      << "; the application's focus on " << (focusedParts.empty() ? "no part" : focusedParts)
                      << "; the input focus on window " << (focus ? focus->focus : 0) << ", the settings window is "
                      << shown.value_or(0) << "; " << settings->lastClick() << "; the slider at "
                      << ::testing::PrintToString(watch.screenExtents(*slider)) << "; the settings window at "
                      << ::testing::PrintToString(shown ? session->state().frameGeometry(*shown) : std::nullopt)
                      << "; the strip from y " << stripTop << "; the stored gap "
                      << (saved ? std::to_string(saved->snapping.gap) : std::string("unread")) << "\n"
                      << settings->log() << installation->agentLogs();
    }
}

} // namespace
} // namespace tervalin::settings
