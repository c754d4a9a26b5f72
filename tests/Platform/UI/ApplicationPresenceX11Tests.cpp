// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerTurn.h"
#include "X11Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::testing {
namespace {

// An application's presence in a program of its own, on a real X server
// with openbox: what the window manager is told of the taskbar, and that the
// program's main thread goes on while the server does not answer.
class ApplicationPresenceX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    std::optional<xcb_window_t> presenceWindow() const
    {
        for (const auto window : session_->state().clientList()) {
            if (session_->state().title(window) == "Presence Window")
                return window;
        }
        return std::nullopt;
    }

    bool skipsTaskbar(xcb_window_t window) const
    {
        const auto state = session_->state().wmState(window);
        return std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR") != state.end();
    }

    // Once the client's main thread has handled every event of the window
    // that came before: after each change of the window's state it reads
    // the state back from the server, as Qt does.
    bool clientCaughtUp(xcb_window_t window)
    {
        if (!windowManagerCaughtUp(*session_))
            return false;
        const auto marked = [&] {
            const std::string text = said();
            std::size_t count = 0;
            for (auto at = text.find("marked"); at != std::string::npos; at = text.find("marked", at + 1))
                ++count;
            return count;
        };
        const std::size_t before = marked();
        auto& connection = *session_->connection();
        const std::uint32_t value = ++marks_;
        xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, connection.atoms().get("PRESENCE_MARK"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        connection.flush();
        return eventually([&] { return marked() > before; });
    }

    std::string said() const { return X11Session::readText(session_->directory() / "presence.log"); }

    std::optional<X11Session> session_;
    std::uint32_t marks_ = 0;
};

TEST_F(ApplicationPresenceX11Test, TurningRegularWhileTheServerDoesNotAnswerKeepsTheMainThreadGoing)
{
    auto& session = *session_;
    auto& client = session.startClient({PRESENCE_CLIENT}, {{"QT_QPA_PLATFORM", "xcb"}}, "presence");
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(eventually([&] { return (window = presenceWindow()) && skipsTaskbar(*window); })) << session.logs();
    ASSERT_TRUE(clientCaughtUp(*window)) << session.logs();

    const pid_t server = session.serverProcess();
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    ::kill(client.pid(), SIGUSR1);
    // The client says so once its main thread has done its part, which must
    // not wait for the server.
    const bool saidWhileStopped = eventually([&] { return said().find("regular") != std::string::npos; });
    ::kill(server, SIGCONT);
    ASSERT_TRUE(saidWhileStopped) << "the main thread waited on the stopped server\n" << session.logs();
    EXPECT_TRUE(eventually([&] { return !skipsTaskbar(*window); })) << "told once the server went on";

    ::kill(client.pid(), SIGUSR1);
    ASSERT_TRUE(eventually([&] { return said().find("accessory") != std::string::npos; })) << session.logs();
    EXPECT_TRUE(eventually([&] { return skipsTaskbar(*window); })) << "and back";
}

} // namespace
} // namespace tervalin::testing
