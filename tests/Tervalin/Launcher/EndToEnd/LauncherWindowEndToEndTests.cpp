// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "ActivationWatch.h"
#include "AtspiTree.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

constexpr const char* panelTitle = "Tervalin Launcher";
constexpr std::string_view launcherRequested = vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName;

// The built application with both agents on two monitors side by side,
// openbox and a system tray, Windows mode on: the launcher as the user
// meets it.
class LauncherWindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        X11SessionOptions options = X11SessionOptions::sideBySide(1280, 800);
        // The strip's start button is found through its accessible name.
        options.accessibilityBus = true;
        session = std::make_unique<X11Session>(options);
        testing::startTray(*session);
        ASSERT_TRUE(session->waitForClient("trayer").has_value()) << session->logs();
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = true;
        installation->writeConfig(config);
        application = &testing::startOnAccessibilityBus(*installation, *session);
        ASSERT_TRUE(application->waitForErrorLine("Tervalin runtime starting", testing::agentsAnswerLimit)) << log();
        ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", testing::agentsAnswerLimit)) << log();
    }

    std::string log() const
    {
        return testing::applicationErrors(application) + (installation ? installation->agentLogs() : std::string())
               + (session ? session->logs() : std::string());
    }

    std::optional<xcb_window_t> panel() const { return testing::viewableWindowTitled(*session, panelTitle); }
    bool panelIsActive() const
    {
        const auto shown = panel();
        return shown && session->state().activeWindow() == shown;
    }

    // Super tapped alone, once the input agent watches the keyboard, the
    // application listens for its request and openbox has read the key
    // bindings Windows mode changed: the launcher comes up and takes the
    // focus.
    bool openWithSuper()
    {
        if (!eventually([&] { return installation->heldBackChords() > 0; }, testing::agentsAnswerLimit)
            || !eventually([&] { return installation->listensFor(launcherRequested); })
            || !eventually([&] { return testing::openboxTookEveryChange(*application); }))
            return false;
        session->input().tap(XKB_KEY_Super_L);
        session->input().sync();
        if (eventually([&] { return panelIsActive(); }))
            return true;
        const auto active = session->state().activeWindow();
        ADD_FAILURE() << "launcher " << (panel() ? "shown" : "not shown") << ", active window "
                      << (active ? session->state().title(*active).value_or("(untitled)") : "none");
        return false;
    }

    std::size_t xtermCount() const
    {
        std::size_t count = 0;
        for (const xcb_window_t window : session->state().clientList()) {
            const auto windowClass = session->state().windowClass(window);
            if (windowClass && windowClass->className == "XTerm")
                ++count;
        }
        return count;
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_F(LauncherWindowEndToEndTest, SuperAloneOpensTheFocusedLauncherOnTheMonitorUnderThePointer)
{
    session->input().movePointer(1280 + 640, 300);
    session->input().sync();
    ASSERT_TRUE(openWithSuper()) << log();
    // Where it stands once placed: the window manager may still move a
    // window it has just given the focus.
    std::optional<X11Rect> frame;
    EXPECT_TRUE(eventually([&] {
        const auto shown = panel();
        frame = shown ? session->state().geometry(*shown) : std::nullopt;
        return frame && frame->x >= 1280 && frame->x + frame->width <= 2560
               && std::abs(frame->x + frame->width / 2 - (1280 + 640)) <= 2 && frame->y + frame->height < 800;
    })) << "centred on the second monitor, above the bottom edge where the strip is: "
        << ::testing::PrintToString(frame) << "\n" << log();

    // Super again closes it.
    session->input().tap(XKB_KEY_Super_L);
    session->input().sync();
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); })) << log();
}

TEST_F(LauncherWindowEndToEndTest, TypingAnEntryAndReturnStartsItOnceAndRecordsItAsRecent)
{
    ASSERT_TRUE(openWithSuper()) << log();
    session->input().type("debian-xterm");
    session->input().sync();
    // The applications are found at once (the file search waits for the
    // typing to pause): Return once the best match is shown. Two Returns in
    // one showing start one program.
    tervalin::testing::AtspiTree tree(*session->sessionBusAddress());
    ASSERT_TRUE(tree.waitForShown(application->pid(), "list item", "XTerm"))
        << tree.describe(application->pid()) << log();
    session->input().tap(XKB_KEY_Return);
    session->input().tap(XKB_KEY_Return);
    session->input().sync();
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); })) << log();
    ASSERT_TRUE(eventually([&] { return xtermCount() == 1; })) << log();
    EXPECT_TRUE(session->waitForActiveClass("XTerm")) << log();
    // Recorded once the opening is done, after the launcher had both
    // Returns: it asked to open it once.
    EXPECT_TRUE(eventually(
        [&] {
            const auto config = installation->readConfig();
            return config && !config->launcher.recent.empty() && config->launcher.recent.front() == "debian-xterm";
        }))
        << log();
    const auto said = application->errorLines();
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [](const std::string& line) { return line.ends_with("Launcher opens XTerm"); }),
              1)
        << log();
    EXPECT_EQ(xtermCount(), 1U);
}

TEST_F(LauncherWindowEndToEndTest, AClickOnAnotherProgramClosesTheLauncherAndThatProgramKeepsTheFocus)
{
    session->startClient({"xlogo", "-geometry", "300x300+100+100"});
    const auto xlogo = session->waitForClient("XLogo");
    ASSERT_TRUE(xlogo.has_value()) << log();
    ASSERT_TRUE(session->waitForActiveClass("XLogo")) << log();
    session->input().movePointer(640, 300);
    ASSERT_TRUE(openWithSuper()) << log();

    testing::clickInWindow(*session, *xlogo, std::pair<int, int>{20, 20});
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); })) << log();
    EXPECT_TRUE(session->waitForActiveClass("XLogo")) << log();
}

// The focus goes back to the window that had it before the launcher: the
// window manager would hand it to that window anyway, as the one that had it
// last, so the give-back is judged by the application's own request.
TEST_F(LauncherWindowEndToEndTest, TheStartButtonTogglesTheLauncherAndGivesTheFocusBack)
{
    tervalin::testing::ActivationWatch activations(session->display());
    session->startClient({"xlogo", "-geometry", "300x300+100+100"});
    const auto xlogo = session->waitForClient("XLogo");
    ASSERT_TRUE(xlogo.has_value()) << log();
    ASSERT_TRUE(session->waitForActiveClass("XLogo")) << log();

    tervalin::testing::AtspiTree tree(*session->sessionBusAddress());
    const auto button = tree.waitFor(application->pid(), "push button", "Open Tervalin Launcher", 30s);
    ASSERT_TRUE(button.has_value()) << tree.describe(application->pid()) << log();
    const auto strip = testing::viewableWindowTitled(*session, "Tervalin Taskbar");
    ASSERT_TRUE(strip.has_value()) << log();
    // The strip centres its buttons with the program buttons: the start
    // button stays where it is once the strip shows xlogo's, and the place
    // is read then. Qt reports the extents on the screen; inside the strip
    // either way.
    ASSERT_TRUE(eventually(
        [&] {
            const auto lines = application->errorLines();
            return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("Taskbar strip") != std::string::npos && line.find("\"XLogo\"") != std::string::npos;
            });
        },
        30s))
        << log();
    ASSERT_TRUE(tree.settledScreenExtents(*button).has_value()) << log();
    const auto extents = tree.windowExtents(*button);
    ASSERT_TRUE(extents.has_value()) << log();
    const X11Rect frame = session->state().geometry(*strip).value_or(X11Rect{});
    const bool onScreen = extents->y >= frame.y && extents->x >= frame.x;
    const std::pair<int, int> centre{extents->x - (onScreen ? frame.x : 0) + static_cast<int>(extents->width) / 2,
                                     extents->y - (onScreen ? frame.y : 0) + static_cast<int>(extents->height) / 2};
    testing::clickInWindow(*session, *strip, centre);
    ASSERT_TRUE(eventually([&] { return panel().has_value(); })) << log();
    ASSERT_TRUE(eventually([&] { return panelIsActive(); })) << log();
    const std::size_t asked = activations.requestsFor(*xlogo).size();
    testing::clickInWindow(*session, *strip, centre);
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); })) << log();
    EXPECT_TRUE(eventually([&] { return activations.requestsFor(*xlogo).size() > asked; }))
        << "the application asked for no activation of xlogo\n" << log();
    EXPECT_TRUE(session->waitForActiveClass("XLogo")) << log();
}

} // namespace
} // namespace tervalin::app
