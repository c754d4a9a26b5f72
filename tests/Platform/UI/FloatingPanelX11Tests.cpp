// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tervalin::testing {
namespace {

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A floating panel shown while the user works in another window, on a real
// X server with openbox.
class FloatingPanelX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    std::optional<xcb_window_t> panelWindow() const
    {
        for (const auto window : session_->state().clientList()) {
            if (session_->state().title(window) == "Floating Panel")
                return window;
        }
        return std::nullopt;
    }

    std::vector<std::string> windowTypes(xcb_window_t window) const
    {
        std::vector<std::string> names;
        const auto atoms = platform::X11Properties(*session_->connection()).atoms(window, "_NET_WM_WINDOW_TYPE");
        for (const auto atom : atoms.value_or(std::vector<xcb_atom_t>{}))
            names.push_back(session_->connection()->atoms().name(atom));
        return names;
    }

    std::optional<X11Session> session_;
};

TEST_F(FloatingPanelX11Test, StaysAboveWithoutTakingTheFocusAndTheFirstPressReachesItsControl)
{
    auto& session = *session_;
    session.startKeyRecorder("Recorder", "Recorder", session.directory() / "keys.log");
    ASSERT_TRUE(session.waitForActiveClass("Recorder")) << session.logs();
    const auto recorder = session.state().activeWindow();

    session.startClient({FLOATING_PANEL_CLIENT}, {{"QT_QPA_PLATFORM", "xcb"}}, "panel");
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(eventually([&] { return (panel = panelWindow()) && session.state().geometry(*panel); }))
        << session.logs();
    std::vector<std::string> state;
    EXPECT_TRUE(eventually([&] {
        state = session.state().wmState(*panel);
        return contains(state, "_NET_WM_STATE_ABOVE") && contains(state, "_NET_WM_STATE_SKIP_TASKBAR") &&
               contains(state, "_NET_WM_STATE_SKIP_PAGER");
    })) << ::testing::PrintToString(state);
    EXPECT_TRUE(contains(windowTypes(*panel), "_NET_WM_WINDOW_TYPE_UTILITY"));
    EXPECT_TRUE(eventually([&] { return session.state().geometry(*panel) == X11Rect{100, 100, 300, 200}; }))
        << "no frame, where it asked: " << ::testing::PrintToString(session.state().geometry(*panel));
    EXPECT_EQ(session.state().activeWindow(), recorder) << "showing it took no focus";

    session.input().movePointer(250, 200);
    session.input().click();
    ASSERT_TRUE(eventually([&] { return X11Session::readText(session.directory() / "panel.log").find("pressed") != std::string::npos; }))
        << session.logs();
    EXPECT_EQ(session.state().activeWindow(), recorder) << "the press took no focus either";
    const auto stacking = session.state().clientListStacking();
    EXPECT_GT(std::find(stacking.begin(), stacking.end(), *panel) - stacking.begin(),
              std::find(stacking.begin(), stacking.end(), *recorder) - stacking.begin());
}

} // namespace
} // namespace tervalin::testing
