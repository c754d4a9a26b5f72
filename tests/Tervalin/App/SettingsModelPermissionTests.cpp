// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tervalin::app {
namespace {

using Call = platform::SimLaunchControl::Call;
using testing::AppWorld;
using testing::SimAgentService;
using vantrel::core::VantrelDarwinNotification;
using vantrel::permissions::PermissionGrantStatus;
using vantrel::permissions::VantrelPermission;

// Short names for the two states, so that the case tables below read as plain rows.
constexpr PermissionGrantStatus granted = PermissionGrantStatus::granted;
constexpr PermissionGrantStatus missing = PermissionGrantStatus::missing;

// What the responsible agent's last probe left behind.
enum class Record {
    // The value in the reported field is whatever the caller of `settle` passed, true by default,
    // so "granted" holds only with that default.
    reportsGranted,
    reportsMissing,
    // An answer that is accepted but says nothing about permissions. It differs from silence:
    // `agentReportsPermission` is true for it while `reportedPermission` stays empty.
    withoutTheField,
    // The reply says granted, but comes after the deadline.
    late,
    // Granted once, then a probe that timed out.
    timedOutSinceItReported,
    // Granted, from an agent of another protocol.
    otherProtocol,
    // The agent is not running.
    none,
};

// Shared ground for the permission tests: a simulated world with both agents running, and a model
// that each test builds when its own starting state is in place. Time passes only when a test
// advances the scheduler, so delays can be checked to the hundredth of a second.
class PermissionTest : public ::testing::Test {
protected:
    // The agents have to be started before a test touches their health, since `agentOf`
    // dereferences both pointers.
    PermissionTest() { world.agents.startBoth(); }

    // Kept out of the constructor so that a test can first fill in the monitor's snapshot and the
    // agents' health.
    void makeModel() { model = world.makeModel(); }

    SimAgentService& agentOf(std::string_view key)
    {
        // Any key other than the input agent's selects the window agent, so a mistyped key would
        // not fail here.
        return key == inputAgentEntry.key ? *world.agents.input : *world.agents.window;
    }

    // Answers one probe of the agent `key` as `record` says, with `value` in
    // the reported field.
    void settle(std::string_view key, Record record, const std::function<void(vantrel::ipc::VantrelAgentHealth&, bool)>& set,
                bool value = true)
    {
        // The value goes in before the switch, so the late, timed-out and other-protocol records
        // all carry a grant. If the model took one of them by mistake, a monitor that says missing
        // would be overruled and the row would fail.
        SimAgentService& agent = agentOf(key);
        const std::string label(key == inputAgentEntry.key ? inputAgentEntry.label : windowAgentEntry.label);
        set(agent.health, value);
        switch (record) {
        case Record::reportsGranted:
            break;
        // Overrides the `value` argument: a refusal is false whatever the caller passed.
        case Record::reportsMissing:
            set(agent.health, false);
            break;
        case Record::withoutTheField:
            // All three fields are cleared because `set` is opaque here and does not tell which of
            // them it wrote.
            agent.health.accessibilityPermission.reset();
            agent.health.inputMonitoringPermission.reset();
            agent.health.screenRecordingPermission.reset();
            break;
        case Record::late:
            // Still shorter than the three seconds advanced at the end, so the late reply does
            // arrive and has to be turned down, rather than being still under way when the test
            // looks.
            agent.replyDelay = platform::seconds(2);
            break;
        case Record::otherProtocol:
            // Only the version changes. The grant stays in the record, so the protocol alone can
            // be the reason to ignore it.
            agent.health.protocolVersion = 4;
            break;
        case Record::timedOutSinceItReported:
            // This first probe is answered at once and accepted within the 0.1 s. The delay set
            // afterwards hits the second probe below, whose timeout has to displace the grant
            // already held.
            model->probeAgentHealth(key);
            world.scheduler.advance(platform::seconds(0.1));
            agent.replyDelay = platform::seconds(2);
            break;
        case Record::none:
            // The launch control knows agents by label, while the model's probes go by key, hence
            // the separate `label`.
            world.agents.launch.bootout(label);
            break;
        }
        // The probe under test, common to all records. For an agent that was booted out it finds
        // nobody to answer.
        model->probeAgentHealth(key);
        world.scheduler.advance(platform::seconds(3));
    }

    // Declared before the model, so that it is destroyed after it: members go in reverse order,
    // and the model works on this world's services.
    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model;
};

// Three setters of one signature, so that `settle` can serve all permissions. Each writes a single
// field and leaves the other two as they were.
void setScreenRecording(vantrel::ipc::VantrelAgentHealth& health, bool value) { health.screenRecordingPermission = value; }
void setInputMonitoring(vantrel::ipc::VantrelAgentHealth& health, bool value) { health.inputMonitoringPermission = value; }
void setAccessibility(vantrel::ipc::VantrelAgentHealth& health, bool value) { health.accessibilityPermission = value; }

// One row: what the agent did, what the monitor says, and what the model has to make of the two.
// `agentReports` tells whether a record was accepted at all, even one without the field, so it can
// be true while the shown status comes from the monitor.
struct StatusCase {
    const char* name;
    Record record;
    PermissionGrantStatus monitor;
    PermissionGrantStatus shown;
    bool agentReports;
};

class SingleAgentPermissionStatus : public PermissionTest, public ::testing::WithParamInterface<StatusCase> {};

// Screen Recording is the window agent's, Input Monitoring the input agent's;
// only a record accepted in time from an agent of our protocol counts.
TEST_P(SingleAgentPermissionStatus, ComesFromTheAcceptedRecordElseFromTheMonitor)
{
    const StatusCase& c = GetParam();
    // The first slot is Accessibility, which plays no part here and stays missing. The other two
    // take the row's monitor value, as both permissions are checked against the same expectation.
    world.permissions->snapshot = {missing, c.monitor, c.monitor};
    makeModel();

    // Both agents go through the same record, each with the permission it answers for, so one row
    // covers two agents and two permissions.
    settle(windowAgentEntry.key, c.record, setScreenRecording);
    settle(inputAgentEntry.key, c.record, setInputMonitoring);

    EXPECT_EQ(model->permissionStatus(VantrelPermission::screenRecording), c.shown);
    EXPECT_EQ(model->permissionStatus(VantrelPermission::inputMonitoring), c.shown);
    // For a record without the field this is true although the status above came from the monitor;
    // for a late one it is false.
    EXPECT_EQ(model->agentReportsPermission(VantrelPermission::screenRecording), c.agentReports);
    EXPECT_EQ(model->agentReportsPermission(VantrelPermission::inputMonitoring), c.agentReports);
    // What the agents said, without the monitor.
    const std::optional<bool> said = c.record == Record::reportsGranted   ? std::optional(true)
                                   : c.record == Record::reportsMissing ? std::optional(false)
                                                                          : std::nullopt;
    // Empty for a timed-out agent too, although it had reported a grant before: the old answer
    // does not outlive the failed probe.
    EXPECT_EQ(model->reportedPermission(VantrelPermission::screenRecording), said);
    EXPECT_EQ(model->reportedPermission(VantrelPermission::inputMonitoring), said);
}

// Fallbacks are mostly tried with both monitor values, to show that the monitor decides and not a
// fixed default. In "MissingOverAGrantingMonitor" the agent says false and the monitor granted,
// and missing is shown. In "TimedOutMonitorMissing" a stale grant would show as granted, so
// missing proves it was dropped.
INSTANTIATE_TEST_SUITE_P(
    App, SingleAgentPermissionStatus,
    ::testing::Values(StatusCase{"GrantedOverAMissingMonitor", Record::reportsGranted, missing, granted, true},
                      StatusCase{"MissingOverAGrantingMonitor", Record::reportsMissing, granted, missing, true},
                      StatusCase{"NoFieldMonitorGranted", Record::withoutTheField, granted, granted, true},
                      StatusCase{"NoFieldMonitorMissing", Record::withoutTheField, missing, missing, true},
                      StatusCase{"LateReplyMonitorMissing", Record::late, missing, missing, false},
                      StatusCase{"LateReplyMonitorGranted", Record::late, granted, granted, false},
                      StatusCase{"TimedOutMonitorMissing", Record::timedOutSinceItReported, missing, missing, false},
                      StatusCase{"OtherProtocolMonitorMissing", Record::otherProtocol, missing, missing, false},
                      StatusCase{"OtherProtocolMonitorGranted", Record::otherProtocol, granted, granted, false},
                      StatusCase{"NoAgentMonitorMissing", Record::none, missing, missing, false},
                      StatusCase{"NoAgentMonitorGranted", Record::none, granted, granted, false}),
    [](const ::testing::TestParamInfo<StatusCase>& tested) { return std::string(tested.param.name); });

// Accessibility takes one record per agent, since the answer is a combination of two. `reported`
// has three values: true for two grants, false for a refusal, empty when the agents leave it open.
struct AccessibilityCase {
    const char* name;
    Record input;
    Record window;
    PermissionGrantStatus monitor;
    PermissionGrantStatus shown;
    // What the agents said together, without the monitor.
    std::optional<bool> reported;
};

class AccessibilityStatus : public PermissionTest, public ::testing::WithParamInterface<AccessibilityCase> {};

// Both agents need Accessibility: one refusal shows it missing, both grants
// show it granted, anything short of that leaves it to the monitor.
TEST_P(AccessibilityStatus, NeedsBothAgentsOrFallsBackToTheMonitor)
{
    const AccessibilityCase& c = GetParam();
    // Here the case's monitor value sits in the Accessibility slot; the other two permissions are
    // not looked at.
    world.permissions->snapshot = {c.monitor, missing, missing};
    makeModel();
    // The input agent settles first, so its record is already three seconds old when the window
    // agent is done. It must still count then, or "BothGranted" would fall back to its missing
    // monitor.
    settle(inputAgentEntry.key, c.input, setAccessibility);
    settle(windowAgentEntry.key, c.window, setAccessibility);
    EXPECT_EQ(model->permissionStatus(VantrelPermission::accessibility), c.shown);
    EXPECT_EQ(model->reportedPermission(VantrelPermission::accessibility), c.reported);
}

// A refusal needs no second voice: in "WindowRefusedInputSilent" the input agent is gone and the
// monitor grants, yet missing is shown. A single grant decides nothing: the "OnlyInputGranted"
// pair has the same records and differs only in the monitor, and the status follows the monitor.
// The remaining rows vary why the window agent's word is absent.
INSTANTIATE_TEST_SUITE_P(
    App, AccessibilityStatus,
    ::testing::Values(
        AccessibilityCase{"BothGranted", Record::reportsGranted, Record::reportsGranted, missing, granted, true},
        AccessibilityCase{"InputRefused", Record::reportsMissing, Record::reportsGranted, granted, missing, false},
        AccessibilityCase{"WindowRefusedInputSilent", Record::none, Record::reportsMissing, granted, missing, false},
        AccessibilityCase{"OnlyInputGrantedMonitorMissing", Record::reportsGranted, Record::none, missing, missing,
                          std::nullopt},
        AccessibilityCase{"OnlyInputGrantedMonitorGranted", Record::reportsGranted, Record::none, granted, granted,
                          std::nullopt},
        AccessibilityCase{"WindowWithoutFieldMonitorMissing", Record::reportsGranted, Record::withoutTheField, missing,
                          missing, std::nullopt},
        AccessibilityCase{"WindowLateMonitorMissing", Record::reportsGranted, Record::late, missing, missing,
                          std::nullopt},
        AccessibilityCase{"WindowOfAnotherProtocolMonitorMissing", Record::reportsGranted, Record::otherProtocol,
                          missing, missing, std::nullopt},
        AccessibilityCase{"NoneMonitorGranted", Record::none, Record::none, granted, granted, std::nullopt}),
    [](const ::testing::TestParamInfo<AccessibilityCase>& tested) { return std::string(tested.param.name); });

// Elapsed time in this test: the first posts at 0 s, the pane between 0.49 and 0.51 s, the second
// posts by 0.61 s, the third by 1.61 s, and nothing more up to 6.61 s.
TEST_F(PermissionTest, AGuidedAccessibilityRequestAsksBothAgentsThriceAndOpensThePaneAfterHalfASecond)
{
    // One refusal is enough to make Accessibility missing, which keeps the pane from being skipped
    // as it is for a permission already reported.
    world.agents.input->health.accessibilityPermission = false;
    makeModel();
    // Counts both agents' notifications as a pair, so that a round reaching only one agent fails
    // the comparison.
    const auto posts = [&] {
        return std::pair{world.notify.postCount(VantrelDarwinNotification::inputAgentAccessibilityPermissionRequestedName),
                         world.notify.postCount(VantrelDarwinNotification::windowAgentAccessibilityPermissionRequestedName)};
    };

    model->requestPermissionAndGuide(VantrelPermission::accessibility);
    // No time has passed yet: the first round is posted within the call itself.
    EXPECT_EQ(posts(), std::pair(1, 1));
    // Two steps that straddle the half second, 0.49 s and then 0.51 s, so a pane opened too early
    // or too late is caught.
    world.scheduler.advance(platform::seconds(0.49));
    EXPECT_TRUE(world.permissions->opened.empty());
    world.scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(world.permissions->opened, std::vector{VantrelPermission::accessibility});
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(posts(), std::pair(2, 2));
    world.scheduler.advance(platform::seconds(1.0));
    EXPECT_EQ(posts(), std::pair(3, 3));
    // A long quiet stretch, to show that there is no fourth round.
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(posts(), std::pair(3, 3));
    // Asking for one permission must not post the notification of another, even though the input
    // agent answers for both.
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::inputMonitoringPermissionRequestedName), 0);
    EXPECT_TRUE(world.permissions->requested.empty()) << "the application asks only for its own screen capture";

    const auto calls = world.agents.launch.calls();
    // Counted over the whole test: three rounds of asking still leave a single registration of the
    // input agent.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call{"register", std::string(inputAgentEntry.descriptionName)}), 1);
    // A lower bound, because further probes do no harm; what matters is that none of the three
    // rounds went without one.
    EXPECT_GE(world.agents.input->healthRequests, 3) << "probed now and with each repeat";
    EXPECT_GE(world.agents.window->healthRequests, 3);
}

TEST_F(PermissionTest, AGuidedRequestForAPermissionTheAgentsAlreadyReportOpensNoPane)
{
    world.agents.input->health.inputMonitoringPermission = true;
    makeModel();
    // Gets a granting record accepted before the request. Without it the decision about the pane
    // would have nothing from the agent to go by.
    model->probeAgentHealth(inputAgentEntry.key);
    world.scheduler.advance(platform::seconds(1));

    // The request's own probes are still out when the pane is decided on;
    // the record accepted before them still holds.
    world.agents.input->replyDelay = platform::seconds(1);
    model->requestPermissionAndGuide(VantrelPermission::inputMonitoring);
    world.scheduler.advance(platform::seconds(3));
    EXPECT_TRUE(world.permissions->opened.empty());
    // A grant already reported spares the user the pane, but the agent is still asked the full
    // three times.
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::inputMonitoringPermissionRequestedName), 3);
}

// Guards the lifetime of the repeats: they are due after the model is destroyed, so they must
// neither depend on it nor be cancelled with it.
TEST_F(PermissionTest, TheRepeatsOfARequestStillPostOnceTheModelIsGone)
{
    makeModel();
    model->requestPermission(VantrelPermission::inputMonitoring);
    model.reset();
    // Two seconds cover both repeats; the first of the three posts was made while the model still
    // existed.
    world.scheduler.advance(platform::seconds(2));
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::inputMonitoringPermissionRequestedName), 3);
}

// Starts with Screen Recording missing for the monitor and the window agent alike, so that a watch
// has a reason to go on until a test grants the permission.
class ScreenRecordingWatchTest : public PermissionTest {
protected:
    void SetUp() override
    {
        // The monitor must say missing too, since it is what the model falls back on while the
        // agent has no accepted record.
        world.permissions->snapshot = {missing, missing, missing};
        world.agents.window->health.screenRecordingPermission = false;
        makeModel();
    }

    // A running total over the life of the world, so the tests compare it step by step or against
    // an earlier reading. The `-k` form is the one that stops a running agent before starting it
    // again.
    int windowAgentRestarts() const
    {
        const auto calls = world.agents.launch.calls();
        return static_cast<int>(
            std::count(calls.begin(), calls.end(), Call{"kickstart -k", std::string(windowAgentEntry.label)}));
    }
    // Plays the user's return from the settings pane to the application, the event that makes the
    // watch check.
    void comeBack() { world.center.post(applicationDidBecomeActiveNotification); }
};

// The clock from the request on: pane at 1.2 s, returns at 2.21, 13.21, 15.21 and 17.21 s, and the
// timer in between at 12 s. Three of those five events restart the agent.
TEST_F(ScreenRecordingWatchTest, AGuidedRequestAsksForCaptureOpensThePaneAndRestartsTheWindowAgentThreeTimesAtMost)
{
    model->requestPermissionAndGuide(VantrelPermission::screenRecording);
    // This permission is asked for twice over: the application requests its own capture access,
    // and the agent is notified to request its own.
    EXPECT_EQ(world.permissions->requested, std::vector{VantrelPermission::screenRecording});
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::screenRecordingPermissionRequestedName), 1);
    EXPECT_TRUE(model->isWatchingScreenRecordingGrant());

    // 1.19 s and then 1.21 s: the pane waits longer than the half second of an Accessibility
    // request.
    world.scheduler.advance(platform::seconds(1.19));
    EXPECT_TRUE(world.permissions->opened.empty());
    world.scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(world.permissions->opened, std::vector{VantrelPermission::screenRecording});
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::screenRecordingPermissionRequestedName), 3);
    EXPECT_EQ(world.permissions->requested.size(), 1u) << "the application's own request is not repeated";

    // Each return to the application, and once the 12 s timer, restarts the
    // window agent while it still reports the permission missing.
    comeBack();
    // Leaves the check time to hear from the agent before the restarts are counted.
    world.scheduler.advance(platform::seconds(2));
    EXPECT_EQ(windowAgentRestarts(), 1);
    // Takes the clock from 4.21 to 13.21 s. The timer runs from the request; had the return at
    // 2.21 s set it anew, it would be due at 14.21 s and the count would still be 1.
    world.scheduler.advance(platform::seconds(9));
    EXPECT_EQ(windowAgentRestarts(), 2) << "the timer at 12 s";
    comeBack();
    world.scheduler.advance(platform::seconds(2));
    EXPECT_EQ(windowAgentRestarts(), 3);
    EXPECT_EQ(model->screenRecordingGrantWatchAttempts(), 3);
    comeBack();
    world.scheduler.advance(platform::seconds(2));
    EXPECT_EQ(windowAgentRestarts(), 3) << "the fourth check ends the watch";
    EXPECT_FALSE(model->isWatchingScreenRecordingGrant());
    // With the watch over, another return is no longer a check and must leave the count alone.
    comeBack();
    world.scheduler.advance(platform::seconds(2));
    EXPECT_EQ(windowAgentRestarts(), 3);
}

TEST_F(ScreenRecordingWatchTest, AGrantEndsTheWatchAtTheNextCheckAndANewRequestStartsItAfresh)
{
    model->requestPermissionAndGuide(VantrelPermission::screenRecording);
    world.scheduler.advance(platform::seconds(2));
    comeBack();
    world.scheduler.advance(platform::seconds(2));
    // Fatal if it fails, because the reset to 0 below proves nothing unless one attempt was used
    // up first.
    ASSERT_EQ(model->screenRecordingGrantWatchAttempts(), 1);

    model->requestPermissionAndGuide(VantrelPermission::screenRecording);
    EXPECT_EQ(model->screenRecordingGrantWatchAttempts(), 0);
    EXPECT_TRUE(model->isWatchingScreenRecordingGrant());

    // The grant is only set on the agent; the watch learns of it at its next check.
    world.agents.window->health.screenRecordingPermission = true;
    world.scheduler.advance(platform::seconds(2));
    // Read before the return, so that the restart from the first watch does not count against the
    // second.
    const int restarts = windowAgentRestarts();
    comeBack();
    world.scheduler.advance(platform::seconds(2));
    EXPECT_FALSE(model->isWatchingScreenRecordingGrant());
    EXPECT_EQ(windowAgentRestarts(), restarts);
    // From 8 to 23 s, past 12 s for the first request and 16 s for the second, so a timer left
    // over from either would show.
    world.scheduler.advance(platform::seconds(15));
    EXPECT_EQ(windowAgentRestarts(), restarts) << "the timer went with the watch";
}

TEST_F(PermissionTest, TheAccessibilityDisplayPaneOpensOrTheUserIsToldItIsNotThere)
{
    makeModel();
    model->openAccessibilitySettings();
    EXPECT_EQ(world.settingsPanes.opened(), std::vector{platform::SettingsPane::accessibilityDisplay});
    EXPECT_EQ(model->lastError.get(), std::nullopt);

    // The same call is made again with the pane taken away, so the message can come only from its
    // absence.
    world.settingsPanes.setAvailable(platform::SettingsPane::accessibilityDisplay, false);
    model->openAccessibilitySettings();
    EXPECT_EQ(model->lastError.get(), std::string("These settings are not available on this desktop."));
}

} // namespace
} // namespace tervalin::app
