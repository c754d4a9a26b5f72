// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include "Tervalin/Launcher/LauncherPower.h"
#include "Tervalin/Launcher/LauncherPowerAction.h"

#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <semaphore>

namespace tervalin::app::testing {
namespace {

using vantrel::core::allCases;
using vantrel::core::caseNamed;
using vantrel::core::rawValue;

// The cases come back from allCases() in declaration order, and the power test that performs them
// all relies on that same order.
TEST(LauncherPowerActionTest, RawValuesAreTheCaseNamesInOrder)
{
    std::vector<std::string> names;
    for (const LauncherPowerAction action : allCases<LauncherPowerAction>())
        names.emplace_back(rawValue(action));

    EXPECT_EQ(names, (std::vector<std::string>{"sleep", "restart", "shutDown", "lock", "signOut"}));
    EXPECT_EQ(caseNamed<LauncherPowerAction>("shutDown"), LauncherPowerAction::shutDown);
    // The lookup is case-sensitive: "shutdown" with a small d names no case and gives nullopt
    // rather than the nearest match.
    EXPECT_EQ(caseNamed<LauncherPowerAction>("shutdown"), std::nullopt);
}

TEST(LauncherPowerErrorTest, SaysWhichActionFailedWithWhatStatus)
{
    // The message uses a readable title, not the raw value: shutDown becomes "Shut Down" and
    // signOut becomes "Sign Out". Without an action the text starts with "Command".
    EXPECT_STREQ(LauncherPowerError(LauncherPowerAction::sleep, -1).what(), "Sleep failed with status -1.");
    EXPECT_STREQ(LauncherPowerError(LauncherPowerAction::restart, -1).what(), "Restart failed with status -1.");
    EXPECT_STREQ(LauncherPowerError(LauncherPowerAction::shutDown, 2).what(), "Shut Down failed with status 2.");
    EXPECT_STREQ(LauncherPowerError(LauncherPowerAction::lock, 1).what(), "Lock failed with status 1.");
    EXPECT_STREQ(LauncherPowerError(LauncherPowerAction::signOut, -1).what(), "Sign Out failed with status -1.");
    EXPECT_STREQ(LauncherPowerError(std::nullopt, 3).what(), "Command failed with status 3.");
}

TEST(LauncherPowerTest, EachActionIsCarriedOutOffTheMainQueueAndASuccessSaysNothing)
{
    LauncherWorld world;
    for (const LauncherPowerAction action : allCases<LauncherPowerAction>())
        world.launcherModel->power().performLauncherPowerAction(action);
    // Nothing has reached the simulated power service yet. An action carried out directly inside
    // the call would already be recorded here.
    EXPECT_TRUE(world.power->performed().empty());

    world.run();

    EXPECT_EQ(world.power->performed(),
              (std::vector<platform::PowerAction>{platform::PowerAction::sleep, platform::PowerAction::restart,
                                                  platform::PowerAction::shutDown, platform::PowerAction::lock,
                                                  platform::PowerAction::signOut}));
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);
}

// Waits inside perform() until the test lets it, as logind does while the
// desktop asks the user to authorise the action.
class AuthorisingPower final : public platform::Power {
public:
    // Bounds every wait in this test, so a broken one ends after five seconds instead of hanging
    // the run.
    static constexpr auto patience = std::chrono::seconds(5);

    platform::PowerResult perform(platform::PowerAction) override
    {
        // Tells the test that the action has begun before blocking. The other way round, both
        // sides would wait for each other until the patience ran out.
        asked.release();
        (void)authorised.try_acquire_for(patience);
        // Set before done is released, so whoever acquires done also finds finished true. It is
        // set after a timeout as well.
        finished = true;
        done.release();
        return platform::PowerResult::success();
    }

    std::binary_semaphore asked{0};
    std::binary_semaphore authorised{0};
    std::binary_semaphore done{0};
    // Atomic because perform() writes it on a scheduler thread while the test thread reads it.
    std::atomic<bool> finished{false};
};

TEST(LauncherPowerTest, GoingAwayWhileAnActionWaitsForAuthorisationReturnsAtOnce)
{
    LauncherWorld world;
    // perform() blocks its caller here, so the action needs a real thread of its own while the
    // test goes on.
    platform::ThreadScheduler threads;
    // The test keeps its own share, so the semaphores outlive the LauncherPower that is destroyed
    // below.
    auto power = std::make_shared<AuthorisingPower>();
    LauncherServices services{threads, world.applications, world.launcher, world.opener, world.fileSearch, power,
                              world.trash};
    auto launcherPower = std::make_unique<LauncherPower>(*world.model, services);
    launcherPower->performLauncherPowerAction(LauncherPowerAction::restart);
    // Makes sure the action is inside perform() before the owner goes away; otherwise the reset
    // could come too early to prove anything.
    ASSERT_TRUE(power->asked.try_acquire_for(AuthorisingPower::patience));

    // As at quit, on the main thread.
    launcherPower.reset();

    // A reset that waited for the action would return only after the wait in perform() timed out,
    // and finished would then be true.
    EXPECT_FALSE(power->finished) << "going away waited for the user's answer";
    power->authorised.release();
    // Waits until the worker has passed its last use of the flag before the test's locals are
    // destroyed.
    EXPECT_TRUE(power->done.try_acquire_for(AuthorisingPower::patience));
}

TEST(LauncherPowerTest, ARefusedActionLandsInTheErrorSlot)
{
    LauncherWorld world;
    world.power->refuse(platform::PowerAction::lock);

    world.launcherModel->power().performLauncherPowerAction(LauncherPowerAction::lock);
    world.run();

    // The slot holds the same text as LauncherPowerError's what(), here with the simulated
    // refusal's status of -1.
    EXPECT_EQ(world.model->lastError.get(), "Lock failed with status -1.");
}

} // namespace
} // namespace tervalin::app::testing
