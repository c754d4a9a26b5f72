// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace vantrel::core {

// Gives each notification its own posting function, all of which pass one fixed name to post(),
// the single place that reaches Notify. With no payload, the name alone tells the receiver what is
// wanted.
void VantrelDarwinNotification::post(platform::Notify& notify, std::string_view name) { notify.post(name); }

// The receivers reread config.json on this post, so the new file must be in place before the call.
void VantrelDarwinNotification::postConfigDidChange(platform::Notify& notify) { post(notify, configDidChangeName); }

void VantrelDarwinNotification::postLauncherToggleRequested(platform::Notify& notify)
{
    post(notify, launcherToggleRequestedName);
}

void VantrelDarwinNotification::postActivityMonitorRequested(platform::Notify& notify)
{
    post(notify, activityMonitorRequestedName);
}

void VantrelDarwinNotification::postScreenshotRequested(platform::Notify& notify)
{
    post(notify, screenshotRequestedName);
}

// Each kind of screenshot needs a separate name, since nothing else in the post could tell a
// window capture from a full-screen one.
void VantrelDarwinNotification::postScreenshotWindowRequested(platform::Notify& notify)
{
    post(notify, screenshotWindowRequestedName);
}

void VantrelDarwinNotification::postScreenshotFullScreenRequested(platform::Notify& notify)
{
    post(notify, screenshotFullScreenRequestedName);
}

void VantrelDarwinNotification::postScreenshotScrollingRequested(platform::Notify& notify)
{
    post(notify, screenshotScrollingRequestedName);
}

void VantrelDarwinNotification::postScreenshotLastRegionRequested(platform::Notify& notify)
{
    post(notify, screenshotLastRegionRequestedName);
}

void VantrelDarwinNotification::postTrayVolumeOSDRequested(platform::Notify& notify)
{
    post(notify, trayVolumeOSDRequestedName);
}

void VantrelDarwinNotification::postTrayBrightnessOSDRequested(platform::Notify& notify)
{
    post(notify, trayBrightnessOSDRequestedName);
}

void VantrelDarwinNotification::postInputMonitoringPermissionRequested(platform::Notify& notify)
{
    post(notify, inputMonitoringPermissionRequestedName);
}

// Accessibility has one name per agent, so this post asks the input agent only; the window agent
// has its own below.
void VantrelDarwinNotification::postInputAgentAccessibilityPermissionRequested(platform::Notify& notify)
{
    post(notify, inputAgentAccessibilityPermissionRequestedName);
}

void VantrelDarwinNotification::postWindowAgentAccessibilityPermissionRequested(platform::Notify& notify)
{
    post(notify, windowAgentAccessibilityPermissionRequestedName);
}

// Addressed to the window agent, whereas the input monitoring request goes to the input agent.
void VantrelDarwinNotification::postScreenRecordingPermissionRequested(platform::Notify& notify)
{
    post(notify, screenRecordingPermissionRequestedName);
}

void VantrelDarwinNotification::postClipboardToggleRequested(platform::Notify& notify)
{
    post(notify, clipboardToggleRequestedName);
}

// Posts like the others, so a call does reach Notify even though the name is only reserved.
void VantrelDarwinNotification::postClipboardPasteRequested(platform::Notify& notify)
{
    post(notify, clipboardPasteRequestedName);
}

} // namespace vantrel::core
