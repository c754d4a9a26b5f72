// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/sim/SimLaunchControl.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Call = SimLaunchControl::Call;

// The one agent added here goes by two names: "a.service" in registration and status calls,
// "com.a" in calls about the job. Adding it loads nothing, which is why the first kickstart below
// fails.
class SimLaunchControlTest : public ::testing::Test {
protected:
    void SetUp() override { launch.addAgent("a.service", "com.a", "AgentA"); }

    SimLaunchControl launch;
};

TEST_F(SimLaunchControlTest, RegisteringLoadsAKickstartStartsABootoutUnloads)
{
    // A failed kickstart is still recorded, so it is calls().front() at the end, ahead of the
    // registration.
    EXPECT_FALSE(launch.kickstart("com.a", false).succeeded);
    launch.registerAgent("a.service");
    EXPECT_EQ(launch.agentStatus("a.service"), LaunchServiceStatus::enabled);
    EXPECT_TRUE(launch.isJobLoaded("com.a"));
    EXPECT_FALSE(launch.isRunning("com.a"));

    EXPECT_TRUE(launch.kickstart("com.a", false).succeeded);
    // Starting a running job succeeds without a second process, so the count stays at 1 until the
    // kickstart with true raises it to 2.
    EXPECT_TRUE(launch.kickstart("com.a", false).succeeded);
    EXPECT_EQ(launch.startCount("com.a"), 1);
    EXPECT_TRUE(launch.kickstart("com.a", true).succeeded);
    EXPECT_EQ(launch.startCount("com.a"), 2);

    EXPECT_TRUE(launch.bootout("com.a").succeeded);
    EXPECT_FALSE(launch.isJobLoaded("com.a"));
    EXPECT_FALSE(launch.isRunning("com.a"));
    EXPECT_EQ(launch.calls().front(), (Call{"kickstart", "com.a"}));
    EXPECT_EQ(launch.calls()[1], (Call{"register", "a.service"}));
}

TEST_F(SimLaunchControlTest, CrashedHungAndRefusingAgents)
{
    // Setting the status to enabled is enough for the kickstart to start the job, without
    // registerAgent.
    launch.setStatus("a.service", LaunchServiceStatus::enabled);
    launch.kickstart("com.a", false);
    launch.hang("com.a");
    EXPECT_TRUE(launch.isRunning("com.a"));
    EXPECT_FALSE(launch.isAnswering("com.a"));
    launch.kickstart("com.a", false);
    EXPECT_FALSE(launch.isAnswering("com.a")) << "a start leaves the hung process in place";
    launch.kickstart("com.a", true);
    EXPECT_TRUE(launch.isAnswering("com.a")) << "a restart replaces it";

    launch.crash("com.a");
    EXPECT_FALSE(launch.isRunning("com.a"));
    // The crash leaves nothing running, so the last check shows that the refused restart started
    // nothing.
    launch.setRefusesToStart("com.a", true);
    EXPECT_FALSE(launch.kickstart("com.a", true).succeeded);
    EXPECT_FALSE(launch.isRunning("com.a"));
}

TEST_F(SimLaunchControlTest, ScriptedRegistrationFailuresAndApproval)
{
    launch.failRegistration("a.service", "Invalid argument");
    EXPECT_THROW(launch.registerAgent("a.service"), LaunchError);
    // Clears the scripted failure, so the next throw comes from the missing approval and not from
    // a leftover script.
    launch.failRegistration("a.service", std::nullopt);
    launch.setStatus("a.service", LaunchServiceStatus::requiresApproval);
    EXPECT_THROW(launch.registerAgent("a.service"), LaunchError);
    EXPECT_EQ(launch.agentStatus("missing.service"), LaunchServiceStatus::notFound);
    EXPECT_THROW(launch.registerAgent("missing.service"), LaunchError);
}

} // namespace
} // namespace platform
