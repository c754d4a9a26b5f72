// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tervalin::testing {
namespace {

// The launcher's panel in a program of its own beside xlogo, on a real X
// server with openbox: it closes when the focus goes to another window,
// and only then.
class LauncherPanelX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    std::optional<xcb_window_t> viewablePanel() const
    {
        for (const auto window : session_->state().clientList()) {
            if (session_->state().title(window) == "Tervalin Launcher" && session_->state().isViewable(window))
                return window;
        }
        return std::nullopt;
    }

    std::string said() const { return X11Session::readText(session_->directory() / "panel.log"); }

    std::optional<X11Session> session_;
};

TEST_F(LauncherPanelX11Test, StaysThroughAMomentsLossOfQtsActivationAndClosesWhenAnotherProgramTakesTheFocus)
{
    auto& session = *session_;
    session.startClient({"xlogo", "-geometry", "200x200+800+100"});
    const auto xlogo = session.waitForClient("XLogo");
    ASSERT_TRUE(xlogo.has_value()) << session.logs();
    ASSERT_TRUE(session.waitForActiveClass("XLogo")) << session.logs();

    session.startClient({LAUNCHER_PANEL_CLIENT}, {{"QT_QPA_PLATFORM", "xcb"}}, "panel");
    // The panel prints what it heard of the flicker before "flickered".
    ASSERT_TRUE(eventually([&] { return said().find("flickered") != std::string::npos; })) << session.logs();
    EXPECT_EQ(said().find("resigned"), std::string::npos) << said();
    const auto panel = viewablePanel();
    ASSERT_TRUE(panel.has_value()) << session.logs();
    // openbox names the active window once it has heard of the focus too.
    EXPECT_TRUE(eventually([&] { return session.state().activeWindow() == panel; })) << session.logs();

    const auto frame = session.state().geometry(*xlogo);
    ASSERT_TRUE(frame.has_value());
    session.input().movePointer(frame->x + 20, frame->y + 20);
    session.input().click();
    session.input().sync();
    EXPECT_TRUE(eventually([&] { return said().find("resigned") != std::string::npos && !viewablePanel(); }))
        << said() << session.logs();
    EXPECT_TRUE(session.waitForActiveClass("XLogo")) << session.logs();
}

} // namespace
} // namespace tervalin::testing
