// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Updater/linux/PackageManagedUpdater.h"
#include "Platform/Updater/sim/SimUpdater.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Pins down what two updaters do with the handler given to start and with a user's check. The
// simulated one refuses to relaunch until it is started, keeps the first handler and counts the
// checks, while the package-managed one answers a check with a notice and leaves the handler
// uncalled.
TEST(SimUpdaterTest, RelaunchesOnlyOnceStartedAndRunsTheHandlerOfTheFirstStart)
{
    SimUpdater updater;
    EXPECT_FALSE(updater.relaunchIntoNewVersion());

    int first = 0;
    int second = 0;
    updater.start([&] { ++first; });
    updater.start([&] { ++second; });
    updater.checkForUpdates();
    EXPECT_TRUE(updater.relaunchIntoNewVersion());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(updater.checkCount(), 1);
}

TEST(PackageManagedUpdaterTest, AUsersCheckSaysThatThePackageManagerUpdatesAndNothingRelaunches)
{
    std::vector<UpdateNotice> shown;
    PackageManagedUpdater updater([&](const UpdateNotice& notice) { shown.push_back(notice); });
    bool relaunched = false;
    updater.start([&] { relaunched = true; });
    // Starting alone must stay silent; the one notice counted below then comes from the check.
    EXPECT_TRUE(shown.empty());

    updater.checkForUpdates();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "How Tervalin Is Updated");
    EXPECT_NE(shown[0].message.find("package manager"), std::string::npos);
    EXPECT_FALSE(relaunched);
}

} // namespace
} // namespace platform
