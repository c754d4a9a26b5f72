// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "tests/Support/HeldTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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

    std::optional<xcb_window_t> clientTitled(const std::string& title) const
    {
        for (const auto window : session_->state().clientList()) {
            if (session_->state().title(window) == title)
                return window;
        }
        return std::nullopt;
    }
    std::optional<xcb_window_t> panelWindow() const { return clientTitled("Floating Panel"); }

    bool clientSaid(const std::string& line) const
    {
        return X11Session::readText(session_->directory() / "panel.log").find(line) != std::string::npos;
    }

    // Shows the ready client's window while the server is stopped, and goes
    // on with the server once the client's main thread has done its part of
    // the show, which must not wait for the server: whether it did while the
    // server was stopped, within moments. Saying so at all shows that the
    // show did not wait for the server for good; how long it held the main
    // thread up to then shows that it did not wait seconds.
    ::testing::AssertionResult showsWhileTheServerIsStopped(const SessionProcess& client)
    {
        const pid_t server = session_->serverProcess();
        if (::kill(server, SIGSTOP) != 0)
            return ::testing::AssertionFailure() << "the server did not stop";
        ::kill(client.pid(), SIGUSR1);
        const bool shown = eventually([&] { return clientSaid("showing"); });
        ::kill(server, SIGCONT);
        const std::string said = X11Session::readText(session_->directory() / "panel.log");
        const auto held = longestHeld(said);
        if (!shown || !held || *held >= X11Session::stallLimit.count())
            return ::testing::AssertionFailure() << "the show waited on the stopped server:\n" << said;
        return ::testing::AssertionSuccess();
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

    const auto& client = session.startClient({FLOATING_PANEL_CLIENT}, {{"QT_QPA_PLATFORM", "xcb"}}, "panel");
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(eventually([&] { return (panel = panelWindow()) && session.state().geometry(*panel); }))
        << session.logs();
    std::vector<std::string> state;
    EXPECT_TRUE(eventually([&] {
        state = session.state().wmState(*panel);
        return contains(state, "_NET_WM_STATE_ABOVE") && contains(state, "_NET_WM_STATE_SKIP_TASKBAR") &&
               contains(state, "_NET_WM_STATE_SKIP_PAGER");
    })) << ::testing::PrintToString(state);
    EXPECT_EQ(session.state().clientCountOfProcess(client.pid()), 1u)
        << "the panel holds a connection to the server beside the toolkit's";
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

// A panel first shows under the user's key: its part of the show opens no
// connection, asks the server nothing and waits for no answer, however busy
// the server.
TEST_F(FloatingPanelX11Test, ItsFirstShowWaitsOnNoServerAndOpensNoConnection)
{
    auto& session = *session_;
    auto& client = session.startClient({FLOATING_PANEL_CLIENT, "--show-on-signal"}, {{"QT_QPA_PLATFORM", "xcb"}},
                                       "panel");
    ASSERT_TRUE(eventually([&] { return clientSaid("ready"); })) << session.logs();
    ASSERT_TRUE(showsWhileTheServerIsStopped(client)) << session.logs();
    ASSERT_TRUE(eventually([&] { return panelWindow() && session.state().geometry(*panelWindow()); }))
        << session.logs();
    EXPECT_EQ(session.state().clientCountOfProcess(client.pid()), 1u)
        << "the panel holds a connection to the server beside the toolkit's";
}

// An ordinary window of ours kept off the taskbar and the pager by its
// mark, shown while the server does not answer: the state is written
// before the window is mapped when the mark knows the atoms, or, when it
// asked for them only as the window showed, asked of the window manager
// once the server has the window on screen.
class MarkedWindowX11Test : public FloatingPanelX11Test, public ::testing::WithParamInterface<std::string> {};

TEST_P(MarkedWindowX11Test, TheWindowShowsWithoutWaitingAndStaysOffTheTaskbarAndThePager)
{
    auto& session = *session_;
    auto& client =
        session.startClient({FLOATING_PANEL_CLIENT, "--marked-" + GetParam()}, {{"QT_QPA_PLATFORM", "xcb"}}, "panel");
    ASSERT_TRUE(eventually([&] { return clientSaid("ready"); })) << session.logs();
    ASSERT_TRUE(showsWhileTheServerIsStopped(client)) << session.logs();
    std::vector<std::string> state;
    EXPECT_TRUE(eventually([&] {
        const auto window = clientTitled("Marked Window");
        state = window ? session.state().wmState(*window) : std::vector<std::string>{};
        return contains(state, "_NET_WM_STATE_SKIP_TASKBAR") && contains(state, "_NET_WM_STATE_SKIP_PAGER");
    })) << ::testing::PrintToString(state) << "\n" << session.logs();
}

INSTANTIATE_TEST_SUITE_P(Marks, MarkedWindowX11Test, ::testing::Values("early", "late"),
                         [](const auto& row) { return row.param; });

} // namespace
} // namespace tervalin::testing
