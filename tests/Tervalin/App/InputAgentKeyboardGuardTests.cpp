// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/InputAgentKeyboardGuard.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Input/sim/SimKeyboardFreeze.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tervalin::app {
namespace {

const std::filesystem::path agentProgram = "/usr/libexec/tervalin/TervalinInputAgent";

// The guard alone, on virtual time: what it leaves waiting to run. A guard
// that looked now and then would wake its thread for nothing at rest; this
// one waits only for a deadline that a change set (the mark's limit, the
// freeze's, the agent's answer), and for nothing once the change is over.
TEST(InputAgentKeyboardGuardTest, AtRestNothingWaitsToRunAndAChangeSetsOnlyItsDeadline)
{
    platform::VirtualScheduler scheduler;
    const auto keyboard = std::make_shared<platform::SimKeyboardFreeze>(scheduler);
    int asked = 0;
    int ended = 0;
    InputAgentKeyboardGuard guard({scheduler, keyboard, agentProgram,
                                   [&](std::function<void(InputAgentKeyboardGuard::AgentAnswer)> answered) {
                                       ++asked;
                                       answered(InputAgentKeyboardGuard::AgentAnswer::holdsNothing);
                                   },
                                   [&] { ++ended; }});
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(platform::seconds(60));
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "a minute at rest";

    keyboard->markHoldBy(agentProgram);
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "the mark's limit";
    scheduler.advance(platform::seconds(0.005));
    keyboard->unmarkHold();
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the hold ended well within it";

    keyboard->freezeBy("/usr/bin/another-program");
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "the freeze's limit";
    scheduler.advance(InputAgentKeyboardGuard::askAfter + InputAgentKeyboardGuard::answerLimit);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "decided for this freeze, which still stands: the thaw is a change";
    scheduler.advance(platform::seconds(60));
    EXPECT_EQ(asked, 1);
    keyboard->thaw();
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    keyboard->agentLeaves();
    scheduler.runUntilIdle();
    EXPECT_EQ(keyboard->releases(), 1) << "at once";
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(ended, 0);
}

} // namespace
} // namespace tervalin::app
