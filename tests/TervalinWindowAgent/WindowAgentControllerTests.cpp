// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/WindowAgentController.h"

#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Taskbar/DockMinimizer.h"
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using vantrel::core::VantrelConfig;

// Checks in which order the controller runs queued work and which configuration an action sees
// when Windows mode changes between its submission and its run. Submitted work waits until the
// virtual scheduler runs, so a test can switch the mode in between. applyConfig() moves the
// generation at once when the mode is off, and an action submitted under an older generation then
// reads Windows mode as off, whatever has been published since. Most outcomes are collected in
// `ran`; the failure tests also read the captured log.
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
        // The name is copied into the action, which runs after this call has returned. The mode is
        // read inside the action, not here, since only there does a stale action see it as off. In
        // the log all of these actions are called "TestAction".
        controller->submitAction("TestAction", [this, name] {
            ran.push_back(name + (controller->currentConfig().windowsMode ? " acts" : " refuses"));
        });
    }
};

TEST_F(WindowAgentControllerTest, ActionsOvertakeWaitingBackgroundWorkAndEachClassKeepsItsOrder)
{
    controller->submitBackground("Test", [this] { ran.push_back("inventory 1"); });
    controller->submitBackground("Test", [this] { ran.push_back("inventory 2"); });
    submitGatedAction("click");
    submitGatedAction("close");
    world.scheduler.runUntilIdle();
    // Submitted last, the two actions still run first; within actions and within background work
    // the order of submission holds.
    EXPECT_THAT(ran, ElementsAre("click acts", "close acts", "inventory 1", "inventory 2"));
}

TEST_F(WindowAgentControllerTest, AnActionQueuedBeforeWindowsModeWentOffRefusesEvenWhenItIsBackOn)
{
    const auto generation = controller->actionGeneration();
    submitGatedAction("stale");
    // Off and on again before anything runs: "stale" was submitted under the old generation,
    // "fresh" comes under the new one, and the published mode is on for both.
    controller->applyConfig(windowsMode(false));
    controller->applyConfig(windowsMode(true));
    submitGatedAction("fresh");
    world.scheduler.runUntilIdle();

    EXPECT_THAT(ran, ElementsAre("stale refuses", "fresh acts"));
    // Switching off adds one, switching back on adds nothing.
    EXPECT_EQ(controller->actionGeneration(), generation + 1);
    // Outside an action the configuration is what was published.
    EXPECT_TRUE(controller->currentConfig().windowsMode);
}

TEST_F(WindowAgentControllerTest, AnActionQueuedWhileWindowsModeWasOffRunsOnceItIsBackOn)
{
    controller->applyConfig(windowsMode(false));
    // Submitted after the generation moved, and switching on does not move it again, so this
    // action is still current when it runs. What counts is the generation at submission, not the
    // mode at that time.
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
    // A changed setting with Windows mode still on leaves queued actions valid.
    controller->applyConfig(other);
    controller->applyConfig(windowsMode(true));
    EXPECT_EQ(controller->actionGeneration(), generation);
    controller->applyConfig(windowsMode(false));
    // Windows mode is already off, yet this counts too: the generation follows each such call, not
    // the change from on to off, hence + 2.
    controller->applyConfig(windowsMode(false));
    EXPECT_EQ(controller->actionGeneration(), generation + 2);
}

TEST_F(WindowAgentControllerTest, OtherQueuesSeeThePublishedConfigurationDuringAStaleAction)
{
    std::vector<bool> seen;
    controller->submitAction("TestAction", [&] {
        seen.push_back(controller->currentConfig().windowsMode);
        // Runs on the main queue while the stale action waits for it. The action's view of the
        // mode as off must not leak to other queues, so this reads the published value: false
        // first, then true.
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
    // Added after SetUp() has applied its configuration, so the effect sees only the one applied
    // below.
    controller->addConfigEffect([&](const VantrelConfig& config) {
        effects.push_back(config.windowsMode ? "on" : "off");
        ran.push_back("effect");
    });
    controller->submitBackground("Test", [this] { ran.push_back("inventory"); });
    submitGatedAction("click");
    controller->applyConfig(windowsMode(false));
    world.scheduler.runUntilIdle();

    // The effect keeps its place among the actions, behind the click submitted earlier, and like
    // them overtakes the background item. The click refuses although it runs before the effect,
    // because the generation moved as soon as applyConfig() was called.
    EXPECT_THAT(ran, ElementsAre("click refuses", "effect", "inventory"));
    EXPECT_THAT(effects, ElementsAre("off"));
}

TEST_F(WindowAgentControllerTest, EveryActionIsTimedUnderItsName)
{
    // Capturing starts after SetUp(), so its own "ApplyConfig" is not among the signposts.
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
    // The failing action is timed as well, and applying a configuration is timed like an action.
    // The last entry is the name submitGatedAction() submits under, not the text it notes.
    EXPECT_THAT(signposts, ElementsAre("TaskbarClick", "ApplyConfig", "Failing", "TestAction"));
    EXPECT_TRUE(failureLogged);
    EXPECT_THAT(ran, ElementsAre("after the failure acts"));
}

// Without the guard the error left the queue's thread (and so the process),
// and the work queue stayed marked as running: no action ran again.
TEST_F(WindowAgentControllerTest, AFailingBackgroundItemIsLoggedAndTheQueueGoesOnWithTheNextAction)
{
    platform::ScopedLogCapture logs;
    controller->submitBackground("Test", [] { throw std::runtime_error("no window list"); });
    EXPECT_NO_THROW(world.scheduler.runUntilIdle());
    // Submitted only after the failure has been dealt with, so it runs only if the queue can be
    // started again.
    submitGatedAction("click");
    EXPECT_NO_THROW(world.scheduler.runUntilIdle());

    EXPECT_THAT(ran, ElementsAre("click acts"));
    bool logged = false;
    for (const auto& record : logs.records())
        logged = logged || record.message.find("no window list") != std::string::npos;
    EXPECT_TRUE(logged);
}

// Work posted straight onto the Accessibility queue (the re-minimise
// attempts) and the window list's own replies run under the same guard.
TEST_F(WindowAgentControllerTest, AReplyThatFailsInsideTheInventoryOrAReminimiseEndsNothingElse)
{
    const auto files = world.desktop.launch({.bundleIdentifier = "org.example.Files", .localizedName = "Files"});
    world.desktop.openWindow(files, {.title = "Home"});
    // Both replies throw from inside the controller's parts, not from a submitted item.
    controller->inventory().requestInventory([](const auto&) { throw std::runtime_error("encoding failed"); });
    controller->dockMinimizer().reminimizeWindows({"org.example.Files", {"Home"}},
                                                  [](bool) { throw std::runtime_error("peer gone"); });
    EXPECT_NO_THROW(world.scheduler.advance(std::chrono::seconds(4)));

    // Stays empty if the reply never comes, which keeps that apart from an empty list. The one
    // window expected is "Home".
    std::optional<std::size_t> listed;
    controller->inventory().requestInventory([&](const auto& records) { listed = records.size(); });
    submitGatedAction("click");
    EXPECT_NO_THROW(world.scheduler.runUntilIdle());
    EXPECT_THAT(ran, ElementsAre("click acts"));
    EXPECT_EQ(listed, 1u);
}

// An action submitted while Windows mode is being switched off, and run by
// the Accessibility queue at that very moment on another thread, must not
// act: it either belongs to the old generation or already reads the new
// configuration. The virtual queue runs it on the thread that sees the
// generation move, while the controller is still at work on the switch (a
// configuration with a long list takes a while to normalise).
TEST_F(WindowAgentControllerTest, AnActionRunWhileWindowsModeIsBeingSwitchedOffNeverActs)
{
    auto off = windowsMode(false);
    auto on = windowsMode(true);
    // Both configurations get the same long list, so switching between them changes nothing but
    // Windows mode.
    for (int index = 0; index < 100000; ++index) {
        off.keyboard.defaultExclusions.push_back("org.example.app" + std::to_string(index));
        on.keyboard.defaultExclusions.push_back("org.example.app" + std::to_string(index));
    }
    controller->applyConfig(on);
    world.scheduler.runUntilIdle();
    for (int round = 0; round < 5; ++round) {
        ran.clear();
        // Read before the thread starts and before the switch, so the thread cannot mistake the
        // new generation for the old one.
        const auto before = controller->actionGeneration();
        std::thread other([&] {
            // Waits for the generation to move, which can happen while applyConfig() is still
            // running on the test's thread. If it moved before the new configuration could be
            // read, the action would count as current, still find Windows mode on and note "acts".
            while (controller->actionGeneration() == before)
                std::this_thread::yield();
            submitGatedAction("in between");
            world.scheduler.runUntilIdle();
        });
        controller->applyConfig(off);
        // `ran` has no lock, so the other thread must be finished before it is read here. Joining
        // ahead of the assertion also means a failed round never leaves a running thread behind.
        other.join();
        world.scheduler.runUntilIdle();
        ASSERT_THAT(ran, ElementsAre("in between refuses")) << "round " << round;
        // Back on for the next round. This does not move the generation, so the next `before`
        // stays valid until the switch it waits for.
        controller->applyConfig(on);
        world.scheduler.runUntilIdle();
    }
}

} // namespace
} // namespace tervalin::window_agent
