// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemUnderWayScheduler.h"
#include "ShellWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using platform::SimSystemSettings;
using Calls = std::vector<std::string>;

// Follows the hiding of the dock and its undoing on a simulated desktop. Hiding keeps the user's
// values under originalsKey in the defaults, then writes a reveal delay of 1000 and turns
// auto-hide on; giving back restores what still counts as the application's change and removes the
// key. If that fails or never happens, the key stays and a later launch repairs the dock from it.
// A second controller made over the same world plays that later launch.
class DockAutohideTest : public ::testing::Test {
protected:
    // Runs the scheduler before returning, so any repair the new controller starts at launch is
    // finished when the test gets it. The reports of all controllers made here collect in one
    // list.
    std::unique_ptr<DockAutohideController> makeController()
    {
        auto made = std::make_unique<DockAutohideController>(world.systemSettings, *world.app.defaults,
                                                             world.app.scheduler,
                                                             [this](std::string text) { reports.push_back(text); });
        world.app.scheduler.runUntilIdle();
        return made;
    }
    // Replaces the whole set of values, so settings not named here return to their defaults. A
    // delay of nullopt means that none is set.
    void setUserValues(bool autohides, std::optional<double> delay)
    {
        SimSystemSettings::Values values;
        values.dockAutohides = autohides;
        values.dockRevealDelay = delay;
        world.systemSettings.setValues(values);
    }
    // Leaves out the recorded reads, so the tests compare what was changed and do not depend on
    // how often the controller looks.
    Calls changesOnly() const
    {
        Calls changes;
        for (const std::string& call : world.systemSettings.calls())
            if (!call.starts_with("read"))
                changes.push_back(call);
        return changes;
    }

    // The controllers are locals of the tests, so they are destroyed before the world and the
    // reports they use.
    testing::ShellWorld world;
    std::vector<std::string> reports;
};

TEST_F(DockAutohideTest, HidingWritesAutohideAndTheLongDelayOnceAndHidingAgainChangesNothing)
{
    auto dock = makeController();
    dock->setHidden(true, true);
    world.app.scheduler.runUntilIdle();
    // The list fixes the order: the delay is written before auto-hide, and a single restart
    // follows both.
    EXPECT_EQ(changesOnly(), (Calls{"set dockRevealDelay 1000", "set dockAutohides true", "restart dock"}));

    world.systemSettings.clearCalls();
    dock->setHidden(true, true);
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(changesOnly().empty());
}

TEST_F(DockAutohideTest, HidingADockTheUserAutoHidesWritesOnlyTheDelayAndShowingGivesBackTheirOwnValues)
{
    // Auto-hide is already on, so hiding has only the delay to change, from 0.5 to 1000.
    setUserValues(true, 0.5);
    auto dock = makeController();
    dock->setHidden(true, true);
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(changesOnly(), (Calls{"set dockRevealDelay 1000", "restart dock"}));

    world.systemSettings.clearCalls();
    // A true first argument with a false second one shows the dock again, and the kept values go
    // back with it.
    dock->setHidden(true, false);
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(world.systemSettings.values().dockAutohides, true) << "the user's own auto-hide stays on";
    EXPECT_EQ(world.systemSettings.values().dockRevealDelay, 0.5);
    EXPECT_EQ(changesOnly(), (Calls{"set dockRevealDelay 0.5", "restart dock"}));
}

TEST_F(DockAutohideTest, ShowingOrRestoringADockTheApplicationNeverHidLeavesTheUsersSettingsAlone)
{
    // Auto-hide being on looks like half of the hidden state. Without kept originals it must still
    // be taken as the user's own.
    setUserValues(true, std::nullopt);
    auto dock = makeController();
    dock->setHidden(false, false);
    dock->restoreDock();
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(changesOnly().empty());
    EXPECT_TRUE(world.systemSettings.values().dockAutohides);
}

TEST_F(DockAutohideTest, AnEndWhileHiddenIsRepairedAtTheNextLaunchWithTheUsersValues)
{
    // These values equal a default-made Values, which lets the check after the repair compare the
    // whole struct.
    setUserValues(false, std::nullopt);
    {
        auto dock = makeController();
        dock->setHidden(true, true);
        world.app.scheduler.runUntilIdle();
        // The process ends here without restoring anything.
    }
    // Destroying the controller does not restore the dock. The hidden state and the kept originals
    // both outlast it, and the next launch needs the second to undo the first.
    ASSERT_TRUE(world.systemSettings.values().dockAutohides);
    ASSERT_TRUE(world.app.defaults->value(DockAutohideController::originalsKey).has_value());

    auto afterCrash = makeController();
    EXPECT_EQ(world.systemSettings.values(), SimSystemSettings::Values{}) << "the user's dock again";
    EXPECT_FALSE(world.app.defaults->value(DockAutohideController::originalsKey).has_value());

    world.systemSettings.clearCalls();
    // With the key gone, a further launch has nothing to give back and must leave the dock alone.
    auto third = makeController();
    EXPECT_TRUE(changesOnly().empty()) << "repaired once";
}

// A user who set up auto-hide their own way while the dock was hidden (a
// reveal delay of their own) keeps it; only what still reads as the
// application left it goes back.
TEST_F(DockAutohideTest, AutoHideTheUserSetUpWhileHiddenIsTheirsAndStays)
{
    struct Case {
        const char* name;
        bool autohides;
        std::optional<double> delay;
        SimSystemSettings::Values expected;
    };
    // The user began with false and no delay, and hiding left true and 1000. In the first case the
    // delay of 2.0 is no longer the application's, so auto-hide stays on as well, although it
    // still reads true. In the second auto-hide stays off and the leftover 1000 is cleared. In the
    // third both values go back.
    const std::vector<Case> cases{
        {"auto-hide with their own delay", true, 2.0, {.dockAutohides = true, .dockRevealDelay = 2.0}},
        {"a fixed dock", false, 1000.0, {.dockAutohides = false, .dockRevealDelay = std::nullopt}},
        {"the application's state", true, 1000.0, {.dockAutohides = false, .dockRevealDelay = std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous pass ended with its originals removed, so the new controller finds nothing
        // to repair and starts from these values.
        setUserValues(false, std::nullopt);
        auto dock = makeController();
        dock->setHidden(true, true);
        world.app.scheduler.runUntilIdle();
        ASSERT_TRUE(world.systemSettings.values().dockAutohides);
        // Changes the desktop behind the controller's back, as a user would while the dock is
        // hidden.
        setUserValues(c.autohides, c.delay);

        // The results are checked without running the scheduler, so restoreDock must have finished
        // its work by the time it returns.
        dock->restoreDock();
        EXPECT_EQ(world.systemSettings.values().dockAutohides, c.expected.dockAutohides);
        EXPECT_EQ(world.systemSettings.values().dockRevealDelay, c.expected.dockRevealDelay);
        EXPECT_FALSE(world.app.defaults->value(DockAutohideController::originalsKey).has_value()) << "given back";
    }
}

// A desktop without a dock (openbox alone, say) is no fault: it is said
// once, as a notice, and never as an error line at every start.
TEST_F(DockAutohideTest, ADesktopWithoutTheSettingIsReportedOnceAndNothingIsWritten)
{
    world.systemSettings.setAvailable(platform::SystemSetting::dockAutohides, false);
    // In place before the controller is made, so messages logged during the launch are counted
    // too.
    platform::ScopedLogCapture logs;
    auto dock = makeController();
    for (int i = 0; i < 3; ++i)
        dock->setHidden(true, true);
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(changesOnly().empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not available on this desktop"), std::string::npos);
    EXPECT_EQ(logs.messagesAt(platform::LogLevel::error), std::vector<std::string>{});
    // Other notices are allowed. Only the line with this opening is counted, and three attempts
    // must give it once.
    const auto notices = logs.messagesAt(platform::LogLevel::notice);
    EXPECT_EQ(std::count_if(notices.begin(), notices.end(),
                            [](const std::string& line) { return line.starts_with("The dock stays as it is: "); }),
              1)
        << ::testing::PrintToString(notices);
}

// The dock's work reads the controller's members (the report among them):
// a change under way as the controller goes finishes before any of them
// goes.
TEST_F(DockAutohideTest, AChangeUnderWayAsTheControllerGoesFinishesWithTheControllerWhole)
{
    // The missing setting makes the held change call the report, which is the visible sign that it
    // ran and could still use the controller's members.
    world.systemSettings.setAvailable(platform::SystemSetting::dockAutohides, false);
    testing::ItemUnderWayScheduler scheduler(world.app.scheduler);
    // Held as the application holds it: a report that owns what it uses.
    auto told = std::make_shared<std::vector<std::string>>();
    auto dock = std::make_unique<DockAutohideController>(
        world.systemSettings, *world.app.defaults, scheduler,
        [told](std::string text) { told->push_back(std::move(text)); });
    // Clears the launch's own work first, so the item held next is the one from setHidden.
    world.app.scheduler.runUntilIdle();
    scheduler.last().holdNextItem();
    dock->setHidden(true, true);
    ASSERT_TRUE(scheduler.last().holdsItem());

    // The held item runs while the queue ends, inside this reset.
    dock.reset();
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(told->size(), 1u) << "the change under way told of the missing dock";
    EXPECT_TRUE(changesOnly().empty());
}

TEST_F(DockAutohideTest, NothingIsChangedWhenTheUsersValuesCannotBeKept)
{
    auto dock = makeController();
    // Writes fail only once the controller exists. Hiding must keep the user's values before it
    // touches the desktop, because without them no later launch could undo the change.
    world.app.files->failWrites = true;
    dock->setHidden(true, true);
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(changesOnly().empty());
}

// What goes wrong while the dock is given back: its changes are refused, or
// its settings cannot be read (then nothing is known about them, least of
// all that the user changed them).
struct RestoreFailure {
    // Also names the test instance, so it is limited to characters GoogleTest accepts in a test
    // name, without spaces.
    const char* name;
    // Called with true to start the failure and with false to end it.
    std::function<void(SimSystemSettings&, bool)> set;
};

class DockRestoreFailureTest : public DockAutohideTest, public ::testing::WithParamInterface<RestoreFailure> {};

TEST_P(DockRestoreFailureTest, AFailedRestoreKeepsTheUsersValuesUntilALaterOneSucceeds)
{
    setUserValues(false, std::nullopt);
    {
        auto dock = makeController();
        dock->setHidden(true, true);
        world.app.scheduler.runUntilIdle();
        ASSERT_TRUE(world.systemSettings.values().dockAutohides);

        // The failure starts after the hiding has succeeded, so only the way back is affected.
        GetParam().set(world.systemSettings, true);
        dock->restoreDock();
        EXPECT_TRUE(world.app.defaults->value(DockAutohideController::originalsKey).has_value())
            << "kept for the next launch";
        // Showing the dock is the other way to give the values back, and it must not drop them
        // after failing either.
        dock->setHidden(false, false);
        world.app.scheduler.runUntilIdle();
        EXPECT_TRUE(world.app.defaults->value(DockAutohideController::originalsKey).has_value())
            << "showing the dock cannot give them back either";
    }

    // Ended before the new controller is made, since its repair at launch has to succeed this
    // time.
    GetParam().set(world.systemSettings, false);
    auto nextLaunch = makeController();
    EXPECT_EQ(world.systemSettings.values(), SimSystemSettings::Values{}) << "the user's dock again";
    EXPECT_FALSE(world.app.defaults->value(DockAutohideController::originalsKey).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DockRestoreFailureTest,
    ::testing::Values(RestoreFailure{"WritesRefused",
                                     [](SimSystemSettings& settings, bool on) {
                                         // Both settings are locked, so the dock cannot be given
                                         // back even in part.
                                         settings.setLocked(platform::SystemSetting::dockAutohides, on);
                                         settings.setLocked(platform::SystemSetting::dockRevealDelay, on);
                                     }},
                      RestoreFailure{"ReadsFail",
                                     [](SimSystemSettings& settings, bool on) {
                                         // Only auto-hide is unreadable while the delay can still
                                         // be read; the next row is the reverse. Either gap alone
                                         // must keep the originals stored.
                                         settings.setUnreadable(platform::SystemSetting::dockAutohides, on);
                                     }},
                      RestoreFailure{"DelayUnreadable",
                                     [](SimSystemSettings& settings, bool on) {
                                         settings.setUnreadable(platform::SystemSetting::dockRevealDelay, on);
                                     }}),
    [](const ::testing::TestParamInfo<RestoreFailure>& failure) { return std::string(failure.param.name); });

} // namespace
} // namespace tervalin::app
