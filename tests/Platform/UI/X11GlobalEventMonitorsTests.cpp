// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/UI/x11/X11GlobalEventMonitors.h"
#include "Platform/X11/X11EventPump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

constexpr std::uint16_t escapeKey = 53;
constexpr std::uint16_t aKey = 0;

// Global monitors on a connection of their own, read by its pump, with the
// user's presses posted through XTest on the session's connection. The main
// queue is virtual: what the pump hands on waits there until the test runs it.
class X11GlobalEventMonitorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        pump_ = std::make_shared<X11EventPump>(X11Connection::open(session_->display()));
        monitors_ = std::make_unique<X11GlobalEventMonitors>(pump_, scheduler_.mainQueue());
        // The raw presses are selected before the first one is posted.
        ASSERT_TRUE(pump_->connection()->sync());
    }

    void TearDown() override
    {
        monitors_.reset();
        pump_.reset();
    }

    auto& input() { return session_->input(); }

    // Waits until the pump has handed a press on to the main queue.
    bool handedOn()
    {
        input().sync();
        return eventually([&] { return scheduler_.pendingCount() > 0; });
    }

    VirtualScheduler scheduler_;
    std::optional<X11Session> session_;
    std::shared_ptr<X11EventPump> pump_;
    std::unique_ptr<X11GlobalEventMonitors> monitors_;
};

TEST_F(X11GlobalEventMonitorsTest, KeysArriveAsTheirPositionsAndButtonsAsPressesButTheWheelDoesNot)
{
    std::vector<std::uint16_t> keys;
    int presses = 0;
    auto keyMonitor = monitors_->addKeyDownMonitor([&](std::uint16_t keyCode) { keys.push_back(keyCode); });
    auto mouseMonitor = monitors_->addMouseDownMonitor([&] { ++presses; });
    ASSERT_TRUE(keyMonitor.isActive() && mouseMonitor.isActive());

    input().tap(XKB_KEY_Escape);
    input().movePointer(640, 400);
    for (const int wheel : {4, 5, 6, 7}) {
        input().pressButton(wheel);
        input().releaseButton(wheel);
    }
    input().click(1);
    input().click(3);
    // Last: once it is heard, everything before it has been.
    input().tap(XKB_KEY_a);
    input().sync();
    EXPECT_TRUE(eventually([&] {
        scheduler_.runUntilIdle();
        return keys.size() >= 2;
    }));
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{escapeKey, aKey})) << "one each, releases are not presses";
    EXPECT_EQ(presses, 2) << "the wheel's notches are scrolling";
}

TEST_F(X11GlobalEventMonitorsTest, AMonitorHearsOnlyPressesReadWhileItIsInstalled)
{
    std::vector<std::uint16_t> first;
    std::vector<std::uint16_t> second;
    auto firstMonitor = monitors_->addKeyDownMonitor([&](std::uint16_t keyCode) { first.push_back(keyCode); });

    // Read before the second monitor came.
    input().tap(XKB_KEY_Escape);
    ASSERT_TRUE(handedOn());
    auto secondMonitor = monitors_->addKeyDownMonitor([&](std::uint16_t keyCode) { second.push_back(keyCode); });
    scheduler_.runUntilIdle();
    EXPECT_EQ(first, std::vector<std::uint16_t>{escapeKey});
    EXPECT_TRUE(second.empty());

    // Read while both were there, delivered after the first one ended.
    input().tap(XKB_KEY_a);
    ASSERT_TRUE(handedOn());
    firstMonitor.cancel();
    scheduler_.runUntilIdle();
    EXPECT_EQ(first, std::vector<std::uint16_t>{escapeKey});
    EXPECT_EQ(second, std::vector<std::uint16_t>{aKey});

    // On its way when the monitors went.
    input().tap(XKB_KEY_Escape);
    ASSERT_TRUE(handedOn());
    monitors_.reset();
    scheduler_.runUntilIdle();
    EXPECT_EQ(second, std::vector<std::uint16_t>{aKey});
    secondMonitor.cancel();
}

} // namespace
} // namespace platform
