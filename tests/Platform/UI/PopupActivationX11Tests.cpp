// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace tervalin::testing {
namespace {

// A popup of ours over another program's window, as the clipboard panel
// opens, in a program of its own on a real X server with openbox: closing
// the popup leaves the keyboard focus where the server has it, also when Qt
// still calls a window of ours active that the server took the focus from.
class PopupActivationX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    // Starts the client in `mode` and waits until its window has the focus.
    void startClient(const std::string& mode)
    {
        session_->startClient({POPUP_ACTIVATION_CLIENT, mode}, {{"QT_QPA_PLATFORM", "xcb"}}, "popup");
        ASSERT_TRUE(eventually([&] { return said().find("focused") != std::string::npos; })) << session_->logs();
        for (const auto window : session_->state().clientList()) {
            if (session_->state().title(window) == "Popup Owner")
                owner_ = window;
        }
        ASSERT_TRUE(owner_.has_value()) << session_->logs();
    }

    // Once openbox has carried out what the close asked of it: it shows the
    // owner maximized, which the client asks for after the close.
    bool closedAndHandled() const
    {
        if (said().find("closed") == std::string::npos)
            return false;
        const auto states = session_->state().wmState(*owner_);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_MAXIMIZED_VERT") != states.end();
    }

    std::string said() const { return X11Session::readText(session_->directory() / "popup.log"); }

    std::optional<X11Session> session_;
    std::optional<xcb_window_t> owner_;
};

// xlogo takes the focus as a new window, not through a click: openbox lets
// no window take the focus for a moment after a click it saw.
TEST_F(PopupActivationX11Test, AWindowThatLostTheFocusIsNotActivatedByThePopupsClose)
{
    ASSERT_NO_FATAL_FAILURE(startClient("left"));
    session_->startClient({"xlogo", "-geometry", "200x200+800+100"});
    ASSERT_TRUE(session_->waitForActiveClass("XLogo")) << session_->logs();
    const auto xlogo = session_->state().activeWindow();

    ASSERT_TRUE(eventually([&] { return closedAndHandled(); })) << said() << session_->logs();
    EXPECT_EQ(session_->state().inputFocus(), xlogo) << said();
}

// Nor does the guard take Qt's activation from a window that holds the
// focus: a launcher or popover of ours would close for it.
TEST_F(PopupActivationX11Test, AWindowThatKeptTheFocusKeepsItAndStaysActiveThroughThePopup)
{
    ASSERT_NO_FATAL_FAILURE(startClient("kept"));

    ASSERT_TRUE(eventually([&] { return closedAndHandled(); })) << said() << session_->logs();
    EXPECT_EQ(session_->state().inputFocus(), owner_) << said();
    EXPECT_EQ(said().find("deactivated"), std::string::npos) << said();
}

} // namespace
} // namespace tervalin::testing
