// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/WindowAgentApp.h"

#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using vantrel::core::VantrelDarwinNotification;

// Drives a whole agent through notifications on the simulated bus and reads the outcome from the
// counters of the simulated grants and from the captured log. SetUp() starts the agent, runs the
// virtual scheduler until idle and empties the log, so the fixture's tests see only what their own
// posts cause. post() runs the scheduler after each notification, because the handling is queued.
// The world is declared before the agent built on it and so outlives it. The last test makes its
// own world, as it has to release the agent between a post and its handling.
class WindowAgentAppTest : public ::testing::Test {
protected:
    testing::WindowAgentWorld world;
    platform::ScopedLogCapture logs;
    std::shared_ptr<WindowAgentApp> app = WindowAgentApp::create(world.backends());

    void SetUp() override
    {
        app->start();
        world.scheduler.runUntilIdle();
        logs.clear();
    }

    void post(std::string_view name)
    {
        VantrelDarwinNotification::post(world.notify, name);
        world.scheduler.runUntilIdle();
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> lines;
        for (const auto& record : logs.records()) {
            // Signposts are timing records; leaving them out lets the tests compare the plain
            // messages exactly.
            if (!record.signpost)
                lines.push_back(record.message);
        }
        return lines;
    }
};

TEST_F(WindowAgentAppTest, StartsWithItsServiceAndTheFirstLoadAdopted)
{
    ASSERT_TRUE(app->xpcService());
    EXPECT_FALSE(app->configuration()->killSwitchEngaged());
    // Nothing was saved to the temporary home, so the first load yields the defaults, in their
    // normalised form.
    EXPECT_EQ(app->controller()->currentConfig(), vantrel::core::VantrelConfig::defaults().normalized());
}

TEST_F(WindowAgentAppTest, PromptsForAccessibilityOncePerProcessAndNotWhileTrusted)
{
    const auto request = VantrelDarwinNotification::windowAgentAccessibilityPermissionRequestedName;
    post(request);
    EXPECT_EQ(world.trust->accessibilityPromptCount(), 0) << "already trusted: the prompt is not used up";

    world.trust->setAccessibilityTrusted(false);
    post(request);
    post(request);
    EXPECT_EQ(world.trust->accessibilityPromptCount(), 1);
    // One line for each of the three posts, though only the second one prompted.
    EXPECT_THAT(messages(), ElementsAre("Check of XInput 2.2 and XTest requested",
                                        "Check of XInput 2.2 and XTest requested",
                                        "Check of XInput 2.2 and XTest requested"));
}

TEST_F(WindowAgentAppTest, PassesTheFirstScreenRecordingRequestOnEvenWhenGrantedAndOnlyLogsLaterOnes)
{
    world.permissions.setScreenCaptureGranted(true);
    const auto request = VantrelDarwinNotification::screenRecordingPermissionRequestedName;
    post(request);
    post(request);
    EXPECT_EQ(world.permissions.requestCount(), 1);
    EXPECT_EQ(world.permissions.preflightCount(), 0);
    // The first post logs the request and its result, the second the request alone: three lines
    // for two posts.
    EXPECT_THAT(messages(), ElementsAre("Check of screen capture requested",
                                        "Screen capture: the display can be read",
                                        "Check of screen capture requested"));
}

TEST(WindowAgentAppLifetime, ARequestAfterTheAgentIsGoneOnlyLogs)
{
    testing::WindowAgentWorld world;
    platform::ScopedLogCapture logs;
    auto app = WindowAgentApp::create(world.backends());
    app->start();
    // Without trust a living agent would prompt, so a count of zero at the end means something.
    world.trust->setAccessibilityTrusted(false);
    VantrelDarwinNotification::postWindowAgentAccessibilityPermissionRequested(world.notify);
    // The scheduler has not run since start(), so the posted request is still waiting when the
    // last reference held here goes.
    app.reset();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.trust->accessibilityPromptCount(), 0);
}

} // namespace
} // namespace tervalin::window_agent
