// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InputAgentApp.h"

#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "FakeWindowAgent.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/HID/HIDPropertyKeys.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/MediaKeyEvent.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <gtest/gtest.h>

namespace tervalin::input_agent {
namespace {

using platform::InputEvent;
using platform::InputEventFlags;
using vantrel::core::EventSourceStatus;
using vantrel::core::RuntimePauseStore;
using vantrel::core::VantrelDarwinNotification;
using testing::eventually;

// Runs a complete InputAgentApp against a simulated system and checks what comes out of it: events
// delivered or swallowed, the pause file, notifications, log messages and calls to the window
// agent. Input is handled away from the test's thread, while queued work waits until the test runs
// world.scheduler. A step therefore sends input, waits for it to go idle and then drains the
// scheduler. Permission polls and retries are brought about by advancing the scheduler's time, so
// the tests can look just before and just after they are due.
const InputEvent killSwitchChord =
    InputEvent::keyboard(53, true, InputEventFlags::control | InputEventFlags::alternate | InputEventFlags::command);

// Member order matters. app is built last, by makeApp(), which already needs world and
// windowAgent, and it is destroyed first, while the backends it was given still exist. logs stands
// before app so that messages from the agent's creation onwards are captured.
class InputAgentAppTest : public ::testing::Test {
protected:
    testing::AgentWorld world;
    platform::ScopedLogCapture logs;
    // Behind every line the agent opens to the window agent.
    std::shared_ptr<vantrel::ipc::testing::FakeWindowAgent> windowAgent =
        std::make_shared<vantrel::ipc::testing::FakeWindowAgent>();
    std::shared_ptr<InputAgentApp> app = makeApp();

    // The line factory goes into world before backends() is called, because create() is given only
    // what backends() returns. Each line ignores its reply queue and hands out the same fake,
    // which the lambdas hold by shared_ptr.
    std::shared_ptr<InputAgentApp> makeApp()
    {
        world.windowAgentLines = [agent = windowAgent](std::shared_ptr<platform::Queue>) {
            return WindowAgentLine([agent] { return agent; });
        };
        return InputAgentApp::create(world.backends());
    }

    std::vector<std::string> windowAgentCalls() const
    {
        std::vector<std::string> lines;
        for (const auto& call : windowAgent->calls())
            lines.push_back(vantrel::ipc::testing::describe(call));
        return lines;
    }

    // Returns void because ASSERT_TRUE needs it. A failed assertion ends this helper and marks the
    // test failed, but the caller's next statement still runs.
    void startRunning()
    {
        app->start();
        world.scheduler.runUntilIdle();
        ASSERT_TRUE(reaches(EventSourceStatus::running()));
    }

    // The wait comes before the drain: handling an event can queue work for the scheduler, and
    // draining first would leave that work unrun when the test looks at the results.
    void play(const std::vector<InputEvent>& events)
    {
        world.input.send(events);
        ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
        world.scheduler.runUntilIdle();
    }

    EventSourceStatus status() const { return *app->eventSourceSupervisor()->status().read(); }

    // Waits for the tap thread to report `expected`, then lets the main
    // queue handle it.
    bool reaches(const EventSourceStatus& expected)
    {
        // The tap thread reports in real time, so advancing the scheduler cannot stand in for this
        // wait. The drain follows even after a timeout, and the result tells the caller that the
        // status did not come in time.
        const bool reached = eventually([&] { return status() == expected; });
        world.scheduler.runUntilIdle();
        return reached;
    }

    int logCount(std::string_view message) const
    {
        int count = 0;
        for (const auto& record : logs.records())
            count += record.message == message ? 1 : 0;
        return count;
    }

    void post(std::string_view name)
    {
        VantrelDarwinNotification::post(world.notify, name);
        world.scheduler.runUntilIdle();
    }
};

TEST_F(InputAgentAppTest, TrustedStartRunsTheTapAndWritesTheReleasedKillSwitch)
{
    app->start();
    world.scheduler.runUntilIdle();
    ASSERT_TRUE(reaches(EventSourceStatus::running()));

    EXPECT_EQ(world.input.validTapCount(), 1u);
    EXPECT_FALSE(app->eventSourceSupervisor()->isPollingAccessibilityTrust());
    EXPECT_FALSE(app->eventSourceSupervisor()->isPollingInputMonitoringGrant());
    EXPECT_EQ(world.pauseFile(), "false");
    EXPECT_EQ(world.notify.postCount(RuntimePauseStore::notificationName), 1);
    EXPECT_EQ(logCount("InputAgent launching"), 1);
}

TEST_F(InputAgentAppTest, KillSwitchChordIsPersistedAnnouncedAndStillDelivered)
{
    app->start();
    world.scheduler.runUntilIdle();
    ASSERT_TRUE(reaches(EventSourceStatus::running()));

    // Both chords go through the tap before the scheduler runs. The second finds the switch
    // engaged already, so it is not announced again, yet neither press is swallowed.
    world.input.send({killSwitchChord, killSwitchChord});
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
    world.scheduler.runUntilIdle();

    EXPECT_EQ(world.input.delivered(), (std::vector{killSwitchChord, killSwitchChord}));
    EXPECT_EQ(world.pauseFile(), "true");
    EXPECT_EQ(world.notify.postCount(RuntimePauseStore::notificationName), 2); // the release at start, then the chord once
    EXPECT_TRUE(app->configRuntime()->snapshot().read()->killSwitchEngaged);
}

// The window agent hears every change once the state file has it, and also
// when the file cannot be written: the switch is in force all the same.
TEST_F(InputAgentAppTest, WindowAgentIsToldEachKillSwitchChangeAfterTheFileIsWrittenOrFailed)
{
    std::vector<std::optional<std::string>> fileWhenTold;
    // Set before the start, because the release at start is already the first of the four calls.
    // Reading the pause file inside the observer catches its content at the moment of each call:
    // the start gives false with "false", the chord true with "true", the resume false with
    // "false", and the chord with failing writes true while the file still holds "false".
    windowAgent->setObserver([&](const auto&) { fileWhenTold.push_back(world.pauseFile()); });
    startRunning();
    play({killSwitchChord});
    ASSERT_TRUE(app->configRuntime()->setKillSwitchEngaged(false));
    world.scheduler.runUntilIdle();
    world.fileManager->failWrites = true;
    play({killSwitchChord});

    EXPECT_EQ(windowAgentCalls(),
              (std::vector<std::string>{"setRuntimeKillSwitchEngaged:reply: false",
                                        "setRuntimeKillSwitchEngaged:reply: true",
                                        "setRuntimeKillSwitchEngaged:reply: false",
                                        "setRuntimeKillSwitchEngaged:reply: true"}));
    EXPECT_EQ(fileWhenTold,
              (std::vector<std::optional<std::string>>{"false", "true", "false", "false"})); // the last write failed
}

// The whole agent as started: hot keys reach the application as
// notifications and the window agent as calls, each key swallowed.
TEST_F(InputAgentAppTest, StartedAgentSendsHotKeysToTheApplicationAndTheWindowAgent)
{
    auto config = vantrel::core::VantrelConfig::recommendedWindowsMode();
    // Written before the start, whose initial load picks it up. The check after startRunning()
    // ends the test if transforms are not allowed, since the hot key results would then mean
    // nothing.
    world.writeFile(world.configURL(), vantrel::core::encodeConfig(config));
    startRunning();
    ASSERT_TRUE(app->configRuntime()->snapshot().read()->allowsTransforms());

    constexpr auto opt = InputEventFlags::alternate;
    constexpr auto cmd = InputEventFlags::command;
    const std::vector<InputEvent> switching{InputEvent::keyboard(48, true, opt), InputEvent::keyboard(48, false, opt)};
    // No flags are set on it, so Option counts as released, which commits the switcher opened by
    // 48 with Option.
    InputEvent optionReleased(platform::InputEventType::flagsChanged);
    const std::vector<InputEvent> snapAndCapture{
        InputEvent::keyboard(123, true, cmd), InputEvent::keyboard(123, false, cmd),
        InputEvent::keyboard(1, true, cmd | InputEventFlags::shift),
        InputEvent::keyboard(1, false, cmd | InputEventFlags::shift)};
    const auto volumeUp = platform::MediaKeyEvent{platform::MediaKeyEvent::soundUp}.event();
    // Played in separate steps, each drained before the next, so the calls arrive in a fixed
    // order. Of the eight events six are swallowed, the key-ups along with their key-downs: an
    // application that got only the key-up would see a release without a press. The flags change
    // and the volume key pass through, though the volume key still causes its notification.
    play(switching);
    play({optionReleased});
    play(snapAndCapture);
    play({volumeUp});

    auto swallowedKeys = switching;
    swallowedKeys.insert(swallowedKeys.end(), snapAndCapture.begin(), snapAndCapture.end());
    EXPECT_EQ(world.input.swallowed(), swallowedKeys);
    EXPECT_EQ(world.input.delivered(), (std::vector{optionReleased, volumeUp}));
    // The first call comes from the release at start, not from a key. Screenshot and volume go out
    // as notifications and leave no call here.
    EXPECT_EQ(windowAgentCalls(),
              (std::vector<std::string>{"setRuntimeKillSwitchEngaged:reply: false",
                                        "showAltTabWithReverse:reply: false", "commitAltTab:",
                                        R"(snapFocusedWindowData:reply: {"direction":"left","moveAcrossDisplay":false})"}));
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::screenshotRequestedName), 1);
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::trayVolumeOSDRequestedName), 1);
}

// The pointer controller starts from the configuration of the moment and
// follows every snapshot after it: the initial load, then a push.
TEST_F(InputAgentAppTest, PointerControllerFollowsTheRuntimesSnapshots)
{
    using platform::HIDPropertyKeys;
    using platform::HIDPropertyValue;
    auto config = vantrel::core::VantrelConfig::recommendedWindowsMode();
    config.pointer.enabled = true;
    config.pointer.defaults.mouse.flatPointer = true;
    config.pointer.defaults.mouse.sensitivity = 2.0;
    world.writeFile(world.configURL(), vantrel::core::encodeConfig(config));
    // Attached before the start with an acceleration of 0.5, the value that has to come back once
    // flat mode is turned off. The lambda below reads the device anew at each check.
    const auto mouse = world.hid.attach(
        {{platform::HIDUsages::mouse},
         17,
         {{std::string(HIDPropertyKeys::product), HIDPropertyValue::text("Wheel Mouse")},
          {std::string(HIDPropertyKeys::pointerAcceleration), HIDPropertyValue::floating(0.5)},
          {std::string(HIDPropertyKeys::pointerAccelerationMultiplier), HIDPropertyValue::floating(1.0)}}});
    const auto acceleration = [&] { return world.hid.property(mouse, HIDPropertyKeys::pointerAcceleration); };

    startRunning();
    ASSERT_TRUE(app->pointerController());
    EXPECT_EQ(acceleration(), HIDPropertyValue::floating(-1.0)); // flat

    // Only flatPointer changes; the sensitivity of 2.0 stays. The push goes straight to the
    // runtime, not through the file, and the scheduler has to run before the controller's result
    // is checked.
    config.pointer.defaults.mouse.flatPointer = false;
    app->configRuntime()->applyConfig(config);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(acceleration(), HIDPropertyValue::floating(0.5)); // its own curve back
}

TEST_F(InputAgentAppTest, UntrustedStartWaitsForTheGrantAndStartsTheTapWithinFiveSeconds)
{
    world.trust->setAccessibilityTrusted(false);
    app->start();
    world.scheduler.runUntilIdle();

    EXPECT_EQ(world.input.validTapCount(), 0u);
    EXPECT_EQ(status(), EventSourceStatus::stopped());
    EXPECT_EQ(logCount("The display lacks XInput 2.2 or XTest — keyboard watch deferred until it offers both"), 1);
    EXPECT_TRUE(app->eventSourceSupervisor()->isPollingAccessibilityTrust());
    EXPECT_EQ(world.pauseFile(), "false"); // the rest of the agent runs

    // The long wait without the grant shows that polling does not give up. With a poll every 5 s,
    // a grant given after 300 s is found by 305 s at the latest.
    world.scheduler.advance(platform::seconds(300));
    world.trust->setAccessibilityTrusted(true);
    world.scheduler.advance(platform::seconds(5));
    ASSERT_TRUE(reaches(EventSourceStatus::running()));
    EXPECT_FALSE(app->eventSourceSupervisor()->isPollingAccessibilityTrust());
    EXPECT_EQ(world.trust->accessibilityPromptCount(), 0);
}

TEST_F(InputAgentAppTest, AccessibilityRequestPromptsOncePerProcessAndRetriesAfterOneSecond)
{
    world.trust->setAccessibilityTrusted(false);
    const platform::Duration started = world.scheduler.uptime();
    app->start();
    world.scheduler.runUntilIdle();

    post(VantrelDarwinNotification::inputAgentAccessibilityPermissionRequestedName);
    post(VantrelDarwinNotification::inputAgentAccessibilityPermissionRequestedName);
    EXPECT_EQ(world.trust->accessibilityPromptCount(), 1);
    EXPECT_EQ(logCount("Check of XInput 2.2 and XTest requested"), 2);

    world.scheduler.advance(platform::seconds(1.0));
    ASSERT_TRUE(reaches(EventSourceStatus::missingPermission()));
    // Still not granted: tried again every 10 s until it is. Nothing starts
    // the tap before the trust poll 5 s after start. A start's thread
    // reports in real time, so what is checked is that no start happened.
    world.trust->setAccessibilityTrusted(true);
    const platform::Duration pollTick = started + EventSourceSupervisor::accessibilityPollInterval;
    // Stops 1 ms short of the tick. With 1 s already advanced and the tick 5 s after the start,
    // this moves 3.999 s, to 4.999 s. Subtracting uptime() keeps the sum right if the earlier
    // steps change their length.
    world.scheduler.advance(pollTick - std::chrono::milliseconds(1) - world.scheduler.uptime());
    EXPECT_TRUE(app->eventSourceSupervisor()->isPollingAccessibilityTrust());
    EXPECT_EQ(world.input.validTapCount(), 0u);
    EXPECT_EQ(status(), EventSourceStatus::missingPermission());
    world.scheduler.advance(std::chrono::milliseconds(1)); // the poll tick
    ASSERT_TRUE(reaches(EventSourceStatus::running()));
    EXPECT_FALSE(app->eventSourceSupervisor()->isPollingAccessibilityTrust());
    EXPECT_EQ(world.trust->accessibilityPromptCount(), 1);
}

TEST_F(InputAgentAppTest, AccessibilityRequestWhileRunningOnlyLogsAndFindsTheTapRunning)
{
    app->start();
    world.scheduler.runUntilIdle();
    ASSERT_TRUE(reaches(EventSourceStatus::running()));

    post(VantrelDarwinNotification::inputAgentAccessibilityPermissionRequestedName);
    // The retry is due one second after the request, so the checks wait until it has had its turn;
    // a second tap would show in the count.
    world.scheduler.advance(platform::seconds(1.0));
    EXPECT_EQ(world.trust->accessibilityPromptCount(), 0);
    EXPECT_EQ(world.input.validTapCount(), 1u);
    EXPECT_EQ(status(), EventSourceStatus::running());
}

TEST_F(InputAgentAppTest, InputMonitoringGrantRecreatesTheTapSoKeysArrive)
{
    // Without this access the tap still starts and reports running, but the chord does not reach
    // it, so the status alone does not tell whether keys arrive.
    world.trust->setListenEventAccess(false);
    app->start();
    world.scheduler.runUntilIdle();
    ASSERT_TRUE(reaches(EventSourceStatus::running()));
    EXPECT_TRUE(app->eventSourceSupervisor()->isPollingInputMonitoringGrant());

    world.input.send(killSwitchChord); // not seen: the tap predates the grant
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
    EXPECT_FALSE(app->configRuntime()->snapshot().read()->killSwitchEngaged);

    post(VantrelDarwinNotification::inputMonitoringPermissionRequestedName);
    post(VantrelDarwinNotification::inputMonitoringPermissionRequestedName);
    EXPECT_EQ(world.trust->listenEventRequestCount(), 1);

    world.trust->setListenEventAccess(true);
    world.scheduler.advance(platform::seconds(4.0));
    // The restart has two stages: within 4 s of the grant the poll sees it and the old tap is
    // stopped, and at most 0.5 s later a new one is started. The status is read without waiting,
    // so it shows the gap between the two.
    EXPECT_EQ(status(), EventSourceStatus::stopped());
    EXPECT_EQ(logCount("XInput 2.2 now offered — restarting the keyboard watch so keys arrive"), 1);
    world.scheduler.advance(platform::seconds(0.5));
    ASSERT_TRUE(reaches(EventSourceStatus::running()));
    EXPECT_FALSE(app->eventSourceSupervisor()->isPollingInputMonitoringGrant());

    world.input.send(killSwitchChord);
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
    EXPECT_TRUE(app->configRuntime()->snapshot().read()->killSwitchEngaged);
}

TEST_F(InputAgentAppTest, InputMonitoringRequestWhenGrantedOnlyLogs)
{
    app->start();
    world.scheduler.runUntilIdle();
    post(VantrelDarwinNotification::inputMonitoringPermissionRequestedName);
    // The request is logged, but with access in place nothing is asked of the system and no poll
    // begins.
    EXPECT_EQ(logCount("Check of XInput 2.2 for the keyboard watch requested"), 1);
    EXPECT_EQ(world.trust->listenEventRequestCount(), 0);
    EXPECT_FALSE(app->eventSourceSupervisor()->isPollingInputMonitoringGrant());
}

} // namespace
} // namespace tervalin::input_agent
