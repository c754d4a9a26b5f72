#include "TervalinWindowAgent/WindowAgentController.h"

#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using vantrel::core::VantrelConfig;

VantrelConfig windowsMode(bool on)
{
    auto config = testing::windowsModeOn();
    config.windowsMode = on;
    return config;
}

class WindowAgentControllerTest : public ::testing::Test {
protected:
    testing::WindowAgentWorld world;
    std::shared_ptr<WindowAgentController> controller = WindowAgentController::create(world.backends());
    std::vector<std::string> ran;

    void SetUp() override
    {
        controller->applyConfig(windowsMode(true));
        world.scheduler.runUntilIdle();
    }

    // An action that notes its name and whether it may act.
    void submitGatedAction(const std::string& name)
    {
        controller->submitAction("TestAction", [this, name] {
            ran.push_back(name + (controller->currentConfig().windowsMode ? " acts" : " refuses"));
        });
    }
};

TEST_F(WindowAgentControllerTest, ActionsOvertakeWaitingBackgroundWorkAndEachClassKeepsItsOrder)
{
    controller->submitBackground([this] { ran.push_back("inventory 1"); });
    controller->submitBackground([this] { ran.push_back("inventory 2"); });
    submitGatedAction("click");
    submitGatedAction("close");
    world.scheduler.runUntilIdle();
    EXPECT_THAT(ran, ElementsAre("click acts", "close acts", "inventory 1", "inventory 2"));
}

TEST_F(WindowAgentControllerTest, AnActionQueuedBeforeWindowsModeWentOffRefusesEvenWhenItIsBackOn)
{
    const auto generation = controller->actionGeneration();
    submitGatedAction("stale");
    controller->applyConfig(windowsMode(false));
    controller->applyConfig(windowsMode(true));
    submitGatedAction("fresh");
    world.scheduler.runUntilIdle();

    EXPECT_THAT(ran, ElementsAre("stale refuses", "fresh acts"));
    EXPECT_EQ(controller->actionGeneration(), generation + 1);
    // Outside an action the configuration is what was published.
    EXPECT_TRUE(controller->currentConfig().windowsMode);
}

TEST_F(WindowAgentControllerTest, AnActionQueuedWhileWindowsModeWasOffRunsOnceItIsBackOn)
{
    controller->applyConfig(windowsMode(false));
    submitGatedAction("queued while off");
    controller->applyConfig(windowsMode(true));
    world.scheduler.runUntilIdle();
    EXPECT_THAT(ran, ElementsAre("queued while off acts"));
}

TEST_F(WindowAgentControllerTest, OnlyAConfigurationWithWindowsModeOffStartsANewGeneration)
{
    const auto generation = controller->actionGeneration();
    auto other = windowsMode(true);
    other.altTab.enabled = false;
    controller->applyConfig(other);
    controller->applyConfig(windowsMode(true));
    EXPECT_EQ(controller->actionGeneration(), generation);
    controller->applyConfig(windowsMode(false));
    controller->applyConfig(windowsMode(false));
    EXPECT_EQ(controller->actionGeneration(), generation + 2);
}

TEST_F(WindowAgentControllerTest, OtherQueuesSeeThePublishedConfigurationDuringAStaleAction)
{
    std::vector<bool> seen;
    controller->submitAction("TestAction", [&] {
        seen.push_back(controller->currentConfig().windowsMode);
        world.scheduler.mainQueue()->sync([&] { seen.push_back(controller->currentConfig().windowsMode); });
    });
    controller->applyConfig(windowsMode(false));
    controller->applyConfig(windowsMode(true));
    world.scheduler.runUntilIdle();
    EXPECT_THAT(seen, ElementsAre(false, true));
}

TEST_F(WindowAgentControllerTest, EffectsRunInsideApplyConfigWithTheRecordAsGivenInQueueOrder)
{
    std::vector<std::string> effects;
    controller->addConfigEffect([&](const VantrelConfig& config) {
        effects.push_back(config.windowsMode ? "on" : "off");
        ran.push_back("effect");
    });
    controller->submitBackground([this] { ran.push_back("inventory"); });
    submitGatedAction("click");
    controller->applyConfig(windowsMode(false));
    world.scheduler.runUntilIdle();

    EXPECT_THAT(ran, ElementsAre("click refuses", "effect", "inventory"));
    EXPECT_THAT(effects, ElementsAre("off"));
}

TEST_F(WindowAgentControllerTest, EveryActionIsTimedUnderItsName)
{
    platform::ScopedLogCapture logs;
    controller->submitAction("TaskbarClick", [] {});
    controller->applyConfig(windowsMode(true));
    controller->submitAction("Failing", [] { throw std::runtime_error("boom"); });
    submitGatedAction("after the failure");
    world.scheduler.runUntilIdle();

    std::vector<std::string> signposts;
    bool failureLogged = false;
    for (const auto& record : logs.records()) {
        if (record.signpost && record.subsystem == "com.caldremon.tervalin.window-agent")
            signposts.push_back(record.signpost->name);
        failureLogged = failureLogged || record.message == "Failing failed: boom";
    }
    EXPECT_THAT(signposts, ElementsAre("TaskbarClick", "ApplyConfig", "Failing", "TestAction"));
    EXPECT_TRUE(failureLogged);
    EXPECT_THAT(ran, ElementsAre("after the failure acts"));
}

} // namespace
} // namespace tervalin::window_agent
