// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "AtspiTree.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

constexpr const char* panelTitle = "Tervalin Launcher";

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
        ASSERT_TRUE(application->waitForErrorLine("Tervalin runtime starting", 20s)) << log();
        ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 30s)) << log();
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

    // Super tapped alone, as often as it takes the input agent to watch
    // the keyboard, until the launcher is up and has the focus. Super
    // toggles the launcher: each tap is given time to show it on a busy
    // machine, or the next would close it again.
    bool openWithSuper()
    {
        return eventually(
            [&] {
                session->input().tap(XKB_KEY_Super_L);
                session->input().sync();
                return eventually([&] { return panelIsActive(); }, 5s);
            },
            40s);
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
    const auto frame = session->state().geometry(*panel());
    ASSERT_TRUE(frame.has_value());
    EXPECT_GE(frame->x, 1280) << "on the second monitor";
    EXPECT_LE(frame->x + static_cast<int>(frame->width), 2560);
    EXPECT_NEAR(frame->x + static_cast<int>(frame->width) / 2, 1280 + 640, 2) << "centred on it";
    EXPECT_LT(frame->y + static_cast<int>(frame->height), 800) << "above the bottom edge, where the strip is";

    // Super again closes it.
    session->input().tap(XKB_KEY_Super_L);
    session->input().sync();
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); }, 10s)) << log();
}

TEST_F(LauncherWindowEndToEndTest, TypingAnEntryAndReturnStartsItOnceAndRecordsItAsRecent)
{
    ASSERT_TRUE(openWithSuper()) << log();
    session->input().type("debian-xterm");
    session->input().sync();
    // The file search waits for the typing to pause; the applications are
    // there at once. Two Returns in one showing start one program.
    std::this_thread::sleep_for(300ms);
    session->input().tap(XKB_KEY_Return);
    session->input().tap(XKB_KEY_Return);
    session->input().sync();
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); }, 10s)) << log();
    ASSERT_TRUE(eventually([&] { return xtermCount() == 1; }, 20s)) << log();
    EXPECT_TRUE(session->waitForActiveClass("XTerm", 20s)) << log();
    EXPECT_TRUE(eventually(
        [&] {
            const auto config = installation->readConfig();
            return config && !config->launcher.recent.empty() && config->launcher.recent.front() == "debian-xterm";
        },
        10s))
        << log();
    // A second program would have come up by now.
    std::this_thread::sleep_for(1500ms);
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
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); }, 10s)) << log();
    EXPECT_TRUE(session->waitForActiveClass("XLogo", 10s)) << log();
}

TEST_F(LauncherWindowEndToEndTest, TheStartButtonTogglesTheLauncherAndGivesTheFocusBack)
{
    session->startClient({"xlogo", "-geometry", "300x300+100+100"});
    ASSERT_TRUE(session->waitForClient("XLogo").has_value()) << log();
    ASSERT_TRUE(session->waitForActiveClass("XLogo")) << log();

    tervalin::testing::AtspiTree tree(*session->sessionBusAddress());
    const auto button = tree.waitFor(application->pid(), "push button", "Open Tervalin Launcher", 30s);
    ASSERT_TRUE(button.has_value()) << tree.describe(application->pid()) << log();
    const auto strip = testing::viewableWindowTitled(*session, "Tervalin Taskbar");
    ASSERT_TRUE(strip.has_value()) << log();
    // The button's place inside the strip, read afresh: the strip centres
    // its buttons with the program buttons, which come and go. Qt reports
    // the extents on the screen; inside the strip either way.
    const auto buttonCentre = [&]() -> std::optional<std::pair<int, int>> {
        const auto extents = tree.windowExtents(*button);
        if (!extents)
            return std::nullopt;
        const X11Rect frame = session->state().geometry(*strip).value_or(X11Rect{});
        const bool onScreen = extents->y >= frame.y && extents->x >= frame.x;
        return std::pair<int, int>{extents->x - (onScreen ? frame.x : 0) + static_cast<int>(extents->width) / 2,
                                   extents->y - (onScreen ? frame.y : 0) + static_cast<int>(extents->height) / 2};
    };
    std::pair<int, int> centre;
    ASSERT_TRUE(eventually(
        [&] {
            const auto at = buttonCentre();
            if (!at)
                return false;
            centre = *at;
            testing::clickInWindow(*session, *strip, centre);
            return eventually([&] { return panel().has_value(); }, 2s);
        },
        20s))
        << log();
    ASSERT_TRUE(eventually([&] { return panelIsActive(); }, 10s)) << log();
    testing::clickInWindow(*session, *strip, centre);
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); }, 10s)) << log();
    EXPECT_TRUE(session->waitForActiveClass("XLogo", 10s)) << log();
}

} // namespace
} // namespace tervalin::app
