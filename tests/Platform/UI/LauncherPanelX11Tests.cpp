// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActivationWatch.h"
#include "ClientTurn.h"
#include "WindowManagerTurn.h"
#include "X11Session.h"

#include "tests/Support/HeldTime.h"

#include "Platform/X11/X11Properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tervalin::testing {
namespace {

// Whether the server's time `later` is not before `earlier`: the clock
// counts milliseconds in 32 bits, round again after 49 days.
bool notBefore(xcb_timestamp_t later, xcb_timestamp_t earlier)
{
    return static_cast<std::int32_t>(later - earlier) >= 0;
}

// Owns the screen's compositing-manager selection, as a compositing manager
// does, while it lives; no compositing.
class CompositingManagerStandIn {
public:
    explicit CompositingManagerStandIn(const std::string& display) : connection_(platform::X11Connection::open(display))
    {
        xcb_connection_t* c = connection_->get();
        owner_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner_, connection_->root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, owner_, connection_->atoms().get("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        connection_->sync();
    }
    // Its window goes, and the selection with it.
    ~CompositingManagerStandIn()
    {
        xcb_destroy_window(connection_->get(), owner_);
        connection_->sync();
    }
    CompositingManagerStandIn(const CompositingManagerStandIn&) = delete;
    CompositingManagerStandIn& operator=(const CompositingManagerStandIn&) = delete;

private:
    std::shared_ptr<platform::X11Connection> connection_;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
};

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
    std::size_t timesSaid(const std::string& line) const
    {
        const std::string text = said();
        std::size_t count = 0;
        for (auto at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
            count += at == 0 || text[at - 1] == '\n' ? 1 : 0;
        return count;
    }

    // The panel client made ready for its steps (see --on-signal).
    SessionProcess& startStepping()
    {
        auto& client = session_->startClient({LAUNCHER_PANEL_CLIENT, "--on-signal"}, {{"QT_QPA_PLATFORM", "xcb"}},
                                             "panel");
        EXPECT_TRUE(eventually([&] { return timesSaid("ready") == 1; })) << session_->logs();
        return client;
    }

    // Once the window manager has carried out what it was asked and the
    // client has handled every event that came before a message of the
    // test's: the toolkit's handling of some waits on the server, which the
    // client must not be in when the server stops.
    bool clientSettled(WaitSite site = {})
    {
        std::istringstream text(said());
        xcb_window_t window = XCB_WINDOW_NONE;
        for (std::string word; text >> word;)
            if (word == "window")
                text >> window;
        if (window == XCB_WINDOW_NONE || !windowManagerCaughtUp(*session_))
            return false;
        const std::size_t before = timesSaid("settled");
        askToSettle(*session_, window);
        return eventually([&] { return timesSaid("settled") > before; }, X11Session::startLimit, site);
    }

    // Has the client take its next step while the server is stopped, and
    // goes on with the server once the client says `line` anew, which it
    // does once its main thread has done its part of the step: whether it
    // said so while the server was stopped, within moments. Saying so at all
    // shows that the step did not wait for the server for good; how long
    // the step held the main thread up to then shows that it did not wait
    // seconds.
    ::testing::AssertionResult stepsWhileTheServerIsStopped(const SessionProcess& client, const std::string& line,
                                                           WaitSite site = {})
    {
        const std::size_t before = timesSaid(line);
        const std::size_t heldBefore = heldMilliseconds(said()).size();
        const pid_t server = session_->serverProcess();
        if (::kill(server, SIGSTOP) != 0)
            return ::testing::AssertionFailure() << "the server did not stop";
        ::kill(client.pid(), SIGUSR1);
        const bool stepped = eventually([&] { return timesSaid(line) > before; }, X11Session::startLimit, site);
        ::kill(server, SIGCONT);
        const auto held = heldMilliseconds(said());
        const bool briefly = held.size() > heldBefore
                             && std::all_of(held.begin() + static_cast<std::ptrdiff_t>(heldBefore), held.end(),
                                            [](long long milliseconds) {
                                                return milliseconds < X11Session::stallLimit.count();
                                            });
        if (!stepped || !briefly)
            return ::testing::AssertionFailure() << "the step waited on the stopped server:\n" << said();
        return ::testing::AssertionSuccess();
    }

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

// The launcher opens under the user's key and fades as it closes. The
// panel's part of either, its activation and its question whether a
// compositing manager runs among it, waits on no server and opens no
// connection of its own; and the activation asked for while the server was
// stopped goes out once it runs again, as a pager's, with the server's time
// of the request: a window manager's focus-stealing prevention would refuse
// one with an older time, or with none, that came through another program.
TEST_F(LauncherPanelX11Test, ItsOpeningAndFadesWaitOnNoServerAndItIsMadeActiveAsAPagerWould)
{
    auto& session = *session_;
    ActivationWatch watch(session.display());
    auto& client = startStepping();
    const auto asked = watch.serverTime();
    ASSERT_TRUE(asked.has_value()) << "the server's time before the opening";

    ASSERT_TRUE(clientSettled()) << session.logs();
    ASSERT_TRUE(stepsWhileTheServerIsStopped(client, "showing")) << "the opening\n" << session.logs();
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(eventually([&] { return (panel = viewablePanel()) && session.state().activeWindow() == panel; }))
        << session.logs();
    std::vector<ActivationWatch::Request> requests;
    EXPECT_TRUE(eventually([&] {
        requests = watch.requestsFor(*panel);
        return std::any_of(requests.begin(), requests.end(), [&](const ActivationWatch::Request& request) {
            return request.source == 2 && request.time != XCB_CURRENT_TIME && notBefore(request.time, *asked);
        });
    })) << "asked at " << *asked << "; heard: " << ::testing::PrintToString(requests.size()) << " requests, the last "
        << (requests.empty() ? std::string("none")
                             : "from source " + std::to_string(requests.back().source) + " at "
                                   + std::to_string(requests.back().time));

    ASSERT_TRUE(clientSettled()) << session.logs();
    ASSERT_TRUE(stepsWhileTheServerIsStopped(client, "faded")) << "the fade\n" << session.logs();
    EXPECT_TRUE(eventually([&] { return !viewablePanel(); })) << session.logs();
    EXPECT_EQ(session.state().clientCountOfProcess(client.pid()), 1u)
        << "the panel holds a connection to the server beside the toolkit's";
}

// The panel fades through its opacity while a compositing manager owns the
// screen's selection, and not once it has gone: it follows the selection's
// owner as it comes and goes.
TEST_F(LauncherPanelX11Test, ItFadesOnlyWhileACompositingManagerRuns)
{
    auto& session = *session_;
    auto& client = startStepping();
    ::kill(client.pid(), SIGUSR1);
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(eventually([&] { return (panel = viewablePanel()).has_value(); })) << session.logs();
    // The panel at half its alpha, once the client has set it.
    const auto halfOpacity = [&]() -> std::optional<std::uint32_t> {
        const std::size_t before = timesSaid("half");
        ::kill(client.pid(), SIGUSR2);
        if (!eventually([&] { return timesSaid("half") > before; }))
            return std::nullopt;
        const auto value = platform::X11Properties(*session.connection()).cardinal(*panel, "_NET_WM_WINDOW_OPACITY");
        return value.value_or(0xffffffff);
    };
    EXPECT_EQ(halfOpacity(), 0xffffffffu) << "no compositing manager: opaque";

    auto compositor = std::make_unique<CompositingManagerStandIn>(session.display());
    std::optional<std::uint32_t> opacity;
    EXPECT_TRUE(eventually([&] {
        opacity = halfOpacity();
        return opacity && *opacity > 0x70000000u && *opacity < 0x90000000u;
    })) << "a compositing manager came: " << ::testing::PrintToString(opacity);

    compositor.reset();
    EXPECT_TRUE(eventually([&] { return (opacity = halfOpacity()) == 0xffffffffu; }))
        << "the compositing manager went: " << ::testing::PrintToString(opacity);
}

} // namespace
} // namespace tervalin::testing
