#include "LauncherWorld.h"

#include "Tervalin/Launcher/LauncherPowerAction.h"

#include <gtest/gtest.h>

namespace tervalin::app::testing {
namespace {

using vantrel::core::allCases;
using vantrel::core::caseNamed;
using vantrel::core::rawValue;

TEST(LauncherPowerActionTest, RawValuesAreTheCaseNamesInOrder)
{
    std::vector<std::string> names;
    for (const LauncherPowerAction action : allCases<LauncherPowerAction>())
        names.emplace_back(rawValue(action));

    EXPECT_EQ(names, (std::vector<std::string>{"sleep", "restart", "shutDown", "lock", "signOut"}));
    EXPECT_EQ(caseNamed<LauncherPowerAction>("shutDown"), LauncherPowerAction::shutDown);
    EXPECT_EQ(caseNamed<LauncherPowerAction>("shutdown"), std::nullopt);
}

TEST(LauncherPowerErrorTest, SaysWhichActionFailedWithWhatStatus)
{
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
    EXPECT_TRUE(world.power.performed().empty());

    world.run();

    EXPECT_EQ(world.power.performed(),
              (std::vector<platform::PowerAction>{platform::PowerAction::sleep, platform::PowerAction::restart,
                                                  platform::PowerAction::shutDown, platform::PowerAction::lock,
                                                  platform::PowerAction::signOut}));
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);
}

TEST(LauncherPowerTest, ARefusedActionLandsInTheErrorSlot)
{
    LauncherWorld world;
    world.power.refuse(platform::PowerAction::lock);

    world.launcherModel->power().performLauncherPowerAction(LauncherPowerAction::lock);
    world.run();

    EXPECT_EQ(world.model->lastError.get(), "Lock failed with status -1.");
}

} // namespace
} // namespace tervalin::app::testing
