// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenReads.h"
#include "WindowAgentSession.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::window_agent {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using testing::drawnWindowsOf;
using testing::WindowAgentSession;

// Both built agents on Xvfb with openbox and three of our window clients,
// driven by the keyboard through XTest as a user types: the input agent's
// tap takes the chords and asks the window agent to act.
class KeyChordEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        session_->writeConfig(vantrel::core::VantrelConfig::recommendedWindowsMode());
    }

    X11Session& x11() { return session_->x11(); }

    xcb_window_t startClient(const std::string& className, const std::string& position)
    {
        x11().startWindowClient({"--class", className, "--window-title", className, "--size", "360x240",
                                 "--position", position},
                                className);
        const auto window = x11().waitForClient(className);
        EXPECT_TRUE(window && x11().waitForActiveClass(className)) << x11().logs();
        return window.value_or(XCB_WINDOW_NONE);
    }

    // Alt held, Tab pressed `tabs` times, Alt released once the switcher
    // shows; whether it showed.
    bool altTab(int tabs)
    {
        auto& input = x11().input();
        input.press(XKB_KEY_Alt_L);
        for (int tab = 0; tab < tabs; ++tab)
            input.tap(XKB_KEY_Tab);
        input.sync();
        const bool shown = eventually(
            [&] { return !drawnWindowsOf(*x11().connection(), session_->agent().pid()).empty(); });
        input.release(XKB_KEY_Alt_L);
        input.sync();
        return shown;
    }

    std::optional<WindowAgentSession> session_;
};

TEST_F(KeyChordEndToEndTest, AltTabActivatesTheWindowItSelectsInMostRecentlyUsedOrder)
{
    const auto first = startClient("First", "0,0");
    const auto second = startClient("Second", "380,0");
    const auto third = startClient("Third", "760,0");
    session_->startBothAgents();
    ASSERT_TRUE(eventually([&] { return session_->windows().size() == 3; })) << session_->agentLog();
    ASSERT_EQ(x11().state().activeWindow(), third);

    // Used last: Third, Second, First. One Tab selects the window used
    // before the current one.
    EXPECT_TRUE(altTab(1)) << "the switcher shows while Alt is held\n" << session_->agentLog();
    EXPECT_TRUE(eventually([&] { return x11().state().activeWindow() == second; }))
        << session_->agentLog() << x11().logs();
    EXPECT_TRUE(eventually([&] { return drawnWindowsOf(*x11().connection(), session_->agent().pid()).empty(); }));
    // Now Second, Third, First: two Tabs go one further.
    EXPECT_TRUE(altTab(2));
    EXPECT_TRUE(eventually([&] { return x11().state().activeWindow() == first; })) << session_->agentLog();
}

TEST_F(KeyChordEndToEndTest, TheSnapChordMovesTheFocusedWindowIntoItsZone)
{
    const auto window = startClient("Painter", "300,200");
    session_->startBothAgents();
    ASSERT_TRUE(eventually([&] { return session_->windows().size() == 1; })) << session_->agentLog();

    // Command is the Super key on X11: Super+Right snaps to the right half.
    x11().input().chord({XKB_KEY_Super_L}, XKB_KEY_Right);
    x11().input().sync();
    // The right half of the 1280 x 800 screen above the 52 pixels of the
    // taskbar strip, frame and title bar included.
    const tervalin::testing::X11Rect expected{640, 0, 640, 748};
    EXPECT_TRUE(eventually([&] { return x11().state().frameGeometry(window) == expected; }))
        << "at " << ::testing::PrintToString(x11().state().frameGeometry(window)) << "\n"
        << session_->agentLog() << x11().logs();
}

} // namespace
} // namespace tervalin::window_agent
