// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayArrangements.h"
#include "ScreenReads.h"
#include "WindowAgentSession.h"

#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Geometry/SnapWindowRequest.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <chrono>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::contains;
using tervalin::testing::DisplayArrangement;
using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using testing::drawnWindowsOf;
using testing::WindowAgentSession;

// Runs the window agent on a set of monitor arrangements and checks that its panels and its
// snapping stay on the monitor of the focused window. The fixture starts the X session, then the
// clients, then the agent, and waits until the agent has a record of each client. The test then
// focuses one client per monitor with a click, sends requests as the input agent would, and reads
// the outcome back from the X server. Each panel must be gone before the next request, because
// shownPanel() accepts only a single drawn window.
std::string json(const platform::json::Value& value)
{
    return platform::json::write(value, platform::json::WriteStyle::compact);
}

// The window agent alone, driven as the input agent drives it, with one of
// our clients on every monitor (two on the last, so that Snap Assist always
// has a window to offer).
class DisplayArrangementEndToEndTest : public ::testing::TestWithParam<DisplayArrangement> {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so session_ stays empty and the test body, which
        // dereferences it, does not run.
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        auto options = GetParam().sessionOptions();
        options.accessibilityBus = true;
        session_.emplace(options, GetParam().environment());
        const auto& monitors = GetParam().monitors;
        // Keeps clients_[i] on monitor i, which the test relies on when it activates a client by
        // the monitor's index.
        for (std::size_t index = 0; index < monitors.size(); ++index)
            clients_.push_back(startClient(index, monitors[index].x + 100, monitors[index].y + 100));
        // The extra client takes the next free name: with two monitors they are Client0 and
        // Client1, and this is Client2. It starts 500 pixels below its neighbour, whose content is
        // 400 high, so neither covers the other's centre, where activate() clicks.
        clients_.push_back(startClient(monitors.size(), monitors.back().x + 100, monitors.back().y + 600));
        session_->startAgent();
        session_->enableWindowsMode();
        for (const xcb_window_t client : clients_)
            ASSERT_TRUE(eventually([&] { return session_->record(client).has_value(); })) << session_->agentLog();
    }

    X11Session& x11() { return session_->x11(); }

    xcb_window_t startClient(std::size_t index, int x, int y)
    {
        // Placed in pixels whatever the X resources say.
        const std::string name = "Client" + std::to_string(index);
        x11().startClient({X11Session::windowClientPath().string(), "--class", name, "--window-title", name, "--size",
                           "600x400", "--position", std::to_string(x) + "," + std::to_string(y)},
                          {{"QT_QPA_PLATFORM", "xcb"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}}, "client-" + name);
        const auto window = x11().waitForClient(name);
        if (!window)
            ADD_FAILURE() << name << " has no window:\n" << x11().logs();
        // XCB_WINDOW_NONE still fills the slot in clients_, so later clients keep their indexes.
        return window.value_or(XCB_WINDOW_NONE);
    }

    // Gives the client the focus with a click into it.
    void activate(std::size_t index)
    {
        // Read anew on each call, since the window manager may have placed the window elsewhere
        // than asked.
        const auto frame = x11().state().geometry(clients_[index]);
        ASSERT_TRUE(frame.has_value());
        x11().input().movePointer(frame->x + frame->width / 2, frame->y + frame->height / 2);
        x11().input().click(1);
        x11().input().sync();
        ASSERT_TRUE(x11().waitForActiveClass("Client" + std::to_string(index))) << x11().logs();
    }

    // The agent's one panel on screen, once there is one.
    std::optional<X11Rect> shownPanel()
    {
        // Stays empty when the wait runs out. Two panels at once do not count, so one that is
        // still closing is never mistaken for the new one, and a panel that vanishes before its
        // geometry is read is simply looked for again.
        std::optional<X11Rect> frame;
        eventually([&] {
            const auto panels = drawnWindowsOf(*x11().connection(), session_->agent().pid());
            if (panels.size() == 1)
                frame = x11().state().geometry(panels.front());
            return frame.has_value();
        });
        return frame;
    }

    bool panelGone()
    {
        return eventually([&] { return drawnWindowsOf(*x11().connection(), session_->agent().pid()).empty(); });
    }

    void closeWithEscape()
    {
        x11().input().tap(XKB_KEY_Escape);
        x11().input().sync();
        ASSERT_TRUE(panelGone()) << session_->agentLog();
    }

    std::optional<WindowAgentSession> session_;
    std::vector<xcb_window_t> clients_;
};

TEST_P(DisplayArrangementEndToEndTest, SnappingAndTheAgentsPanelsStayOnTheMonitorOfTheWindow)
{
    const auto& monitors = GetParam().monitors;
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const X11Rect& monitor = monitors[index];
        SCOPED_TRACE("monitor " + ::testing::PrintToString(monitor));
        activate(index);

        ASSERT_EQ(session_->askAsInputAgent("snaplayouts"), "true") << session_->agentLog();
        const auto layouts = shownPanel();
        ASSERT_TRUE(layouts.has_value()) << session_->agentLog();
        EXPECT_TRUE(contains(monitor, *layouts)) << "Snap Layouts at " << ::testing::PrintToString(*layouts);
        closeWithEscape();

        ASSERT_EQ(session_->askAsInputAgent("alttab false"), "true") << session_->agentLog();
        const auto switcher = shownPanel();
        ASSERT_TRUE(switcher.has_value()) << session_->agentLog();
        EXPECT_TRUE(contains(monitor, *switcher)) << "the switcher at " << ::testing::PrintToString(*switcher);
        // Both centres come from integer halves, so a few pixels of rounding are allowed: a panel
        // 801 wide at x 559 gives 559 + 400 = 959 against 960 on a monitor 1920 wide at 0.
        EXPECT_NEAR(switcher->x + switcher->width / 2, monitor.x + monitor.width / 2, 2) << "centred on it";
        // Cancelled rather than committed, as the snap below has to act on the client clicked at
        // the start of this round.
        ASSERT_EQ(session_->askAsInputAgent("cancel"), "true");
        ASSERT_TRUE(panelGone()) << session_->agentLog();

        // The left half of the monitor, frame and title bar included; on
        // the primary one, which carries the taskbar strip, above the 52
        // points it keeps.
        const vantrel::core::SnapWindowRequest left{vantrel::core::SnapTilingDirection::left, false};
        ASSERT_EQ(session_->askAsInputAgent("snap " + json(encode(left))), "true") << session_->agentLog();
        // The points become pixels through the arrangement's scale: a primary monitor of 1920 x
        // 1080 at scale 2 loses 104 rows, so its left half is 960 x 976. Other monitors lose none.
        const int strip = index == GetParam().primary ? 52 * GetParam().scale : 0;
        const X11Rect half{monitor.x, monitor.y, monitor.width / 2, monitor.height - strip};
        // Polled, because the window manager may apply the new frame after the agent has answered.
        // The match is exact, with no tolerance.
        EXPECT_TRUE(eventually([&] { return x11().state().frameGeometry(clients_[index]) == half; }))
            << "at " << ::testing::PrintToString(x11().state().frameGeometry(clients_[index])) << "\n"
            << session_->agentLog();
        // Snap Assist offers the other windows over the empty right half.
        const auto assist = shownPanel();
        ASSERT_TRUE(assist.has_value()) << session_->agentLog();
        EXPECT_TRUE(contains({monitor.x + monitor.width / 2, monitor.y, monitor.width / 2, monitor.height}, *assist))
            << "Snap Assist at " << ::testing::PrintToString(*assist);
        // Leaves no panel behind for the next monitor's round.
        closeWithEscape();
    }
}

INSTANTIATE_TEST_SUITE_P(Arrangements, DisplayArrangementEndToEndTest,
                         ::testing::ValuesIn(tervalin::testing::displayArrangements()),
                         tervalin::testing::arrangementName);

} // namespace
} // namespace tervalin::window_agent
