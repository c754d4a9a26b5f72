// SPDX-License-Identifier: GPL-3.0-or-later
// The permissions as the settings show them, and the requests that ask the
// agents holding them to ask the system.
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace tervalin::app {

using vantrel::core::VantrelDarwinNotification;
using vantrel::ipc::VantrelAgentHealth;
using vantrel::permissions::PermissionGrantStatus;
using vantrel::permissions::VantrelPermission;

namespace {

// Decides what the settings show for each permission and drives the requests for it. Health
// records accepted from the input and window agents come first, and the permission monitor's
// snapshot answers only where they settle nothing. A request registers the agents, probes them and
// posts notifications that make them ask the system; the guided form later opens the settings pane
// if the permission is still missing. Screen recording also gets a watch, held in an observer, a
// timer and an attempt counter, which restarts the window agent until the grant shows or the
// attempts run out.
PermissionGrantStatus statusOf(bool granted)
{
    return granted ? PermissionGrantStatus::granted : PermissionGrantStatus::missing;
}

// Asks the agents that hold `permission` to ask the system for it.
void postRequests(platform::Notify& notify, VantrelPermission permission)
{
    // Accessibility is held by both agents, so it takes two posts; each of the other permissions
    // belongs to a single agent.
    switch (permission) {
    case VantrelPermission::accessibility:
        VantrelDarwinNotification::postInputAgentAccessibilityPermissionRequested(notify);
        VantrelDarwinNotification::postWindowAgentAccessibilityPermissionRequested(notify);
        return;
    case VantrelPermission::inputMonitoring:
        VantrelDarwinNotification::postInputMonitoringPermissionRequested(notify);
        return;
    case VantrelPermission::screenRecording:
        VantrelDarwinNotification::postScreenRecordingPermissionRequested(notify);
        return;
    }
}

} // namespace

// The result has three values: true or false when the agents settle the question, and nothing when
// they do not, which sends permissionStatus to the monitor.
std::optional<bool> VantrelSettingsModel::reportedPermission(VantrelPermission permission) const
{
    // Only a record accepted in time from an agent that speaks our protocol
    // counts.
    const auto reported = [this](std::string_view key,
                                 std::optional<bool> VantrelAgentHealth::*field) -> std::optional<bool> {
        // A missing record and a record whose field is unset both come back as nothing, so callers
        // need not tell them apart.
        const auto found = acceptedHealth_.find(key);
        if (found == acceptedHealth_.end())
            return std::nullopt;
        return found->second.*field;
    };
    switch (permission) {
    case VantrelPermission::screenRecording:
        return reported(windowAgentEntry.key, &VantrelAgentHealth::screenRecordingPermission);
    case VantrelPermission::inputMonitoring:
        return reported(inputAgentEntry.key, &VantrelAgentHealth::inputMonitoringPermission);
    case VantrelPermission::accessibility: {
        // Both agents need it: one refusal is enough to show it missing.
        const auto input = reported(inputAgentEntry.key, &VantrelAgentHealth::accessibilityPermission);
        const auto window = reported(windowAgentEntry.key, &VantrelAgentHealth::accessibilityPermission);
        // The refusal is tested before the agreement, so a single "no" decides even while the
        // other agent is silent. With input true and window unknown neither test holds, and the
        // question stays open.
        if ((input && !*input) || (window && !*window))
            return false;
        if (input && window)
            return true;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

PermissionGrantStatus VantrelSettingsModel::permissionStatus(VantrelPermission permission) const
{
    // Where the agents say nothing, the answer is the monitor's.
    if (const std::optional<bool> reported = reportedPermission(permission))
        return statusOf(*reported);
    // Reached only when the agents left the question open, for example when just one of them has
    // confirmed accessibility.
    const vantrel::permissions::PermissionSnapshot& snapshot = permissions_->snapshot();
    switch (permission) {
    case VantrelPermission::screenRecording:
        return snapshot.screenRecording;
    case VantrelPermission::inputMonitoring:
        return snapshot.inputMonitoring;
    case VantrelPermission::accessibility:
        return snapshot.accessibility;
    }
    // Only a value outside the three cases gets here, and it counts as missing.
    return PermissionGrantStatus::missing;
}

// Asks whether a record exists, not what it says. With only the input agent's record,
// accessibility gives true here, although reportedPermission may still have no answer.
bool VantrelSettingsModel::agentReportsPermission(VantrelPermission permission) const
{
    const bool input = acceptedHealth_.contains(inputAgentEntry.key);
    const bool window = acceptedHealth_.contains(windowAgentEntry.key);
    switch (permission) {
    case VantrelPermission::accessibility:
        return input || window;
    case VantrelPermission::inputMonitoring:
        return input;
    case VantrelPermission::screenRecording:
        return window;
    }
    return false;
}

void VantrelSettingsModel::refreshApprovalAndProbe()
{
    refreshLaunchAgentApproval();
    probeAgentHealth(inputAgentEntry.key);
    probeAgentHealth(windowAgentEntry.key);
}

void VantrelSettingsModel::postPermissionRequests(VantrelPermission permission)
{
    postRequests(backends_.notify, permission);
}

// Registration and the probes come before the post, so that the agents have been asked to run by
// the time they are told to request anything.
void VantrelSettingsModel::requestPermission(VantrelPermission permission)
{
    registerAgents();
    refreshApprovalAndProbe();
    // Screen recording is also requested through this program's own monitor; the other two
    // permissions are requested by the agents alone.
    if (permission == VantrelPermission::screenRecording)
        permissions_->request(VantrelPermission::screenRecording);
    postPermissionRequests(permission);

    // An agent that was only just started may miss the first post, so it is
    // repeated; the notifications outlive the model, the probes do not.
    for (const platform::Duration delay : permissionRequestRepeats) {
        // The notifier is captured by reference and has to outlive the queued repeats. The free
        // function is called because the member would need a model that may be gone by then.
        mainQueue_->asyncAfter(delay, [&notify = backends_.notify, permission,
                                       repeat = lifetime_.guard([this] { refreshApprovalAndProbe(); })] {
            postRequests(notify, permission);
            repeat();
        });
    }
}

// Makes the plain request first and opens the settings pane only if the permission is still
// missing after a delay, so a user who has granted it by then is not sent there.
void VantrelSettingsModel::requestPermissionAndGuide(VantrelPermission permission)
{
    requestPermission(permission);
    if (permission != VantrelPermission::screenRecording) {
        mainQueue_->asyncAfter(guidedPaneDelay, lifetime_.guard([this, permission] {
                                   refreshApprovalAndProbe();
                                   if (permissionStatus(permission) == PermissionGrantStatus::missing)
                                       permissions_->openSettings(permission);
                               }));
        return;
    }
    // The watch starts before the pane opens, so a grant made at once is noticed as well.
    startScreenRecordingGrantWatch();
    // The monitor is refreshed first because permissionStatus falls back on its snapshot when the
    // window agent has no answer.
    mainQueue_->asyncAfter(guidedScreenRecordingPaneDelay, lifetime_.guard([this] {
                               permissions_->refresh();
                               refreshApprovalAndProbe();
                               if (permissionStatus(VantrelPermission::screenRecording)
                                   == PermissionGrantStatus::missing)
                                   permissions_->openSettings(VantrelPermission::screenRecording);
                           }));
}

void VantrelSettingsModel::startScreenRecordingGrantWatch()
{
    // Ending an earlier watch first keeps one observer and one timer at a time, and the new watch
    // gets its full number of attempts.
    stopScreenRecordingGrantWatch();
    screenRecordingGrantWatchAttempts_ = 0;
    // The user grants the permission in the settings program and comes back:
    // each return is a moment to check.
    screenRecordingGrantWatchObserver_ = backends_.notificationCenter.addObserver(
        std::string(applicationDidBecomeActiveNotification),
        [main = mainQueue_, check = lifetime_.guard([this] { checkScreenRecordingGrant(); })] { main->async(check); });
    // A single check by time, for the case where the application never becomes active again.
    screenRecordingGrantWatchTimer_ =
        mainQueue_->asyncAfter(screenRecordingGrantCheckDelay, lifetime_.guard([this] { checkScreenRecordingGrant(); }));
}

void VantrelSettingsModel::stopScreenRecordingGrantWatch()
{
    screenRecordingGrantWatchTimer_.cancel();
    screenRecordingGrantWatchTimer_ = {};
    screenRecordingGrantWatchObserver_.cancel();
}

// Run by the timer and by each activation. A grant ends the watch; otherwise the window agent is
// restarted and probed again, and the next activation sees the result.
void VantrelSettingsModel::checkScreenRecordingGrant()
{
    if (permissionStatus(VantrelPermission::screenRecording) == PermissionGrantStatus::granted) {
        stopScreenRecordingGrantWatch();
        return;
    }
    // The counter goes up before the comparison: with a limit of 3, checks one to three restart
    // the agent and the fourth ends the watch.
    if (++screenRecordingGrantWatchAttempts_ > maximumScreenRecordingRestarts) {
        stopScreenRecordingGrantWatch();
        return;
    }
    // A grant reaches the window agent only when it starts again.
    kickstartAgent(windowAgentEntry.label);
    mainQueue_->asyncAfter(reprobeAfterGrantCheck, lifetime_.guard([this] { refreshApprovalAndProbe(); }));
}

// Both a desktop without settings panes and a pane that fails to open end in lastError, so the
// user gets a reason.
void VantrelSettingsModel::openAccessibilitySettings()
{
    if (!backends_.settingsPanes) {
        lastError.set(std::string("Accessibility settings are not available on this desktop."));
        return;
    }
    const platform::DesktopOpenResult result =
        backends_.settingsPanes->openPane(platform::SettingsPane::accessibilityDisplay);
    if (!result.opened)
        lastError.set(result.failure);
}

} // namespace tervalin::app
