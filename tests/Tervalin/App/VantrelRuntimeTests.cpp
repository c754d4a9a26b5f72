// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/VantrelRuntime.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tervalin::app {
namespace {

using testing::AppWorld;

// Checks when a VantrelRuntime starts, what it puts off, and how it follows its windows, on a
// clock that moves only when a test advances it. The fixture hands the runtime recording doubles
// that keep plain fields, and the tests read those fields after each step. A request for the
// settings window schedules the start one second later, and the launcher's prewarming comes 0.8 s
// after the start. A test that needs its own configuration writes it before making the runtime,
// because it is loaded at that moment.
class RecordingPresence final : public ApplicationPresence {
public:
    ActivationPolicy activationPolicy() const override { return policy; }
    void setActivationPolicy(ActivationPolicy newPolicy) override
    {
        policy = newPolicy;
        // Counts each call, even one that sets the policy already in force, so that a needless
        // call shows up in the dock window test.
        ++changes;
    }

    ActivationPolicy policy = ActivationPolicy::accessory;
    int changes = 0;
};

class RecordingSettingsWindow final : public SettingsWindowHost {
public:
    bool orderFrontExistingWindow() override
    {
        // False tells the caller that there is nothing to bring forward and that it has to present
        // a window. Two requests in a row therefore leave presented at 1 and broughtToFront at 1.
        if (exists)
            ++broughtToFront;
        return exists;
    }
    void present(VantrelSettingsModel&) override
    {
        exists = true;
        ++presented;
    }
    void presentWithoutFocus(VantrelSettingsModel&) override
    {
        // The window exists after this as after present(); only the counter tells the two ways
        // apart.
        exists = true;
        ++presentedWithoutFocus;
    }

    bool exists = false;
    int presented = 0;
    int presentedWithoutFocus = 0;
    int broughtToFront = 0;
};

class RecordingCoordinator final : public RuntimeCoordinator {
public:
    void installObservers(VantrelSettingsModel&) override { ++observersInstalled; }
    void prewarmLauncher(VantrelSettingsModel&) override { ++prewarmed; }

    int observersInstalled = 0;
    int prewarmed = 0;
};

class VantrelRuntimeTest : public ::testing::Test {
protected:
    // The runtime calls the fixture's own doubles, so the tests can read its effects there. A halt
    // passed in must outlive the runtime, which gets only a pointer to it.
    std::unique_ptr<VantrelRuntime> makeRuntime(const StartHalt* halt = nullptr)
    {
        return std::make_unique<VantrelRuntime>(world.backends(),
                                                VantrelRuntime::Shell{presence, settingsWindow, &coordinator, halt});
    }

    AppWorld world;
    RecordingPresence presence;
    RecordingSettingsWindow settingsWindow;
    RecordingCoordinator coordinator;
};

TEST_F(VantrelRuntimeTest, TwoRequestsForTheSettingsWindowStartTheRuntimeOnceASecondAfterTheFirst)
{
    auto runtime = makeRuntime();
    runtime->showSettings();
    world.scheduler.advance(platform::seconds(0.5));
    // The window is already there, so this request only brings it forward, yet its section must
    // still reach the model.
    runtime->showSettings(SettingsSection::tray);
    EXPECT_EQ(settingsWindow.presented, 1);
    EXPECT_EQ(settingsWindow.broughtToFront, 1);
    EXPECT_EQ(runtime->model().selectedSection.get(), SettingsSection::tray);

    // This is 0.99 s after the first request and the next step makes it 1.01 s. The start keeps to
    // the first request's time: had the second one, at 0.5 s, put it off, it would come only at
    // 1.5 s.
    world.scheduler.advance(platform::seconds(0.49));
    EXPECT_FALSE(runtime->didStart());
    world.scheduler.advance(platform::seconds(0.02));
    EXPECT_TRUE(runtime->didStart());
    EXPECT_EQ(coordinator.observersInstalled, 1);
    // Goes well past 1.5 s, when a start scheduled by the second request would have run and
    // counted the observers twice.
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(coordinator.observersInstalled, 1);
    EXPECT_EQ(coordinator.prewarmed, 0) << "neither onboarding completed nor Windows mode on";

    runtime->showSettings();
    EXPECT_EQ(runtime->model().selectedSection.get(), SettingsSection::tray) << "no section keeps the last one";
}

TEST_F(VantrelRuntimeTest, ASettingsWindowWithoutTheFocusIsShownOnlySoAndStartsTheRuntimeAsAnyOther)
{
    auto runtime = makeRuntime();
    runtime->showSettingsWithoutFocus();
    EXPECT_EQ(settingsWindow.presentedWithoutFocus, 1);
    EXPECT_EQ(settingsWindow.presented, 0);
    EXPECT_EQ(settingsWindow.broughtToFront, 0);

    world.scheduler.advance(platform::seconds(0.99));
    EXPECT_FALSE(runtime->didStart());
    world.scheduler.advance(platform::seconds(0.02));
    EXPECT_TRUE(runtime->didStart());
}

TEST_F(VantrelRuntimeTest, ADirectStartRunsAtOnceAndTheScheduledOneDoesNothing)
{
    vantrel::core::VantrelConfig config;
    // Completed onboarding is what lets the prewarming happen here; with the default configuration
    // the count stays 0, as in the first test.
    config.onboarding.completed = true;
    world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));
    auto runtime = makeRuntime();
    runtime->showSettings();
    world.scheduler.advance(platform::seconds(0.3));
    // Comes 0.3 s after the request, while the scheduled start is still waiting for 1 s.
    runtime->start();
    EXPECT_TRUE(runtime->didStart());
    EXPECT_FALSE(runtime->didScheduleStart());
    EXPECT_TRUE(runtime->model().didStartEngine());

    // Now 0.79 s after the start and 1.09 s after the request: the scheduled start's time has
    // passed, but the prewarming is not due for another 0.01 s.
    world.scheduler.advance(platform::seconds(0.79));
    EXPECT_EQ(coordinator.prewarmed, 0);
    // Long enough for a second prewarming too, had the scheduled start run again and put one off.
    world.scheduler.advance(platform::seconds(3));
    EXPECT_EQ(coordinator.prewarmed, 1) << "0.8 s after the start, once";
    EXPECT_EQ(coordinator.observersInstalled, 1);
}

struct HaltRow {
    const char* name;
    // How long after the settings window the halt comes.
    platform::Duration haltAfter;
    // Whether the start, due at 1 s, comes before the halt: not with a halt at 0.5 s, but with one
    // at 1.5 s. Both halts come before 1.8 s, when the prewarming would be due.
    bool started;
};

// GoogleTest finds this by the row's namespace and prints the name in its messages instead of the
// bytes of the struct.
void PrintTo(const HaltRow& row, std::ostream* out) { *out << row.name; }

class VantrelRuntimeHaltTest : public VantrelRuntimeTest, public ::testing::WithParamInterface<HaltRow> {};

// Once quitting has begun or the display is gone, what the runtime put off
// does not run: a logout during the start neither starts the agents nor
// builds the launcher on its way out.
TEST_P(VantrelRuntimeHaltTest, NothingTheRuntimePutOffRunsOnceTheStartIsHalted)
{
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));
    // Declared before the runtime, so it is destroyed after it and the pointer stays valid
    // throughout.
    StartHalt halt;
    auto runtime = makeRuntime(&halt);
    runtime->showSettings();
    world.scheduler.advance(GetParam().haltAfter);
    halt.halt();
    world.scheduler.advance(platform::seconds(5));

    EXPECT_EQ(runtime->didStart(), GetParam().started);
    EXPECT_EQ(runtime->model().didStartEngine(), GetParam().started);
    EXPECT_EQ(coordinator.observersInstalled, GetParam().started ? 1 : 0);
    EXPECT_EQ(coordinator.prewarmed, 0) << "the launcher was prewarmed after the halt";
}

INSTANTIATE_TEST_SUITE_P(Runtime, VantrelRuntimeHaltTest,
                         ::testing::Values(HaltRow{"BeforeTheStart", platform::seconds(0.5), false},
                                           HaltRow{"BetweenTheStartAndThePrewarming", platform::seconds(1.5), true}),
                         [](const ::testing::TestParamInfo<HaltRow>& info) { return std::string(info.param.name); });

TEST_F(VantrelRuntimeTest, TheApplicationIsRegularWhileAnyOfItsWindowsIsOpen)
{
    auto runtime = makeRuntime();
    runtime->setDockWindow("settings", true);
    EXPECT_EQ(presence.policy, ActivationPolicy::regular);
    runtime->setDockWindow("taskmanager", true);
    // Opening the same window twice counts once: the single close below is enough to take it off
    // again.
    runtime->setDockWindow("settings", true);
    EXPECT_EQ(presence.changes, 1) << "set only when it changes";

    runtime->setDockWindow("settings", false);
    EXPECT_EQ(presence.policy, ActivationPolicy::regular) << "the task manager is still open";
    runtime->setDockWindow("taskmanager", false);
    EXPECT_EQ(presence.policy, ActivationPolicy::accessory);
    // Closing a window that is no longer counted must not set the policy again, so the changes
    // stay at one to regular and one back.
    runtime->setDockWindow("settings", false);
    EXPECT_EQ(presence.changes, 2);
}

TEST_F(VantrelRuntimeTest, TheRuntimeLoadsTheConfigurationWhenItIsMade)
{
    vantrel::core::VantrelConfig config;
    config.windowsMode = true;
    world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));
    auto runtime = makeRuntime();
    EXPECT_TRUE(runtime->model().config.get().windowsMode);
    // Making the runtime only loads; without a request or a direct start nothing is started.
    EXPECT_FALSE(runtime->didStart());
}

TEST_F(VantrelRuntimeTest, TheSharedRuntimeIsMadeOnce)
{
    int made = 0;
    auto make = [&] {
        ++made;
        return makeRuntime();
    };
    // Both calls pass the same maker, so a second instance would show both as another address and
    // as a count of 2.
    VantrelRuntime& first = VantrelRuntime::shared(make);
    VantrelRuntime& second = VantrelRuntime::shared(make);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(made, 1);
}

} // namespace
} // namespace tervalin::app
