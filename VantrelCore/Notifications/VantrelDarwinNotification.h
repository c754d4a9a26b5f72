// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Notify/Notify.h"

#include <string_view>

namespace vantrel::core {

// Every notification the application and the agents send one another. A
// notification carries no payload; the receiver reads what it needs from the
// shared files. The runtime-pause name lives with the runtime-pause store and
// is posted with post().
class VantrelDarwinNotification {
public:
    VantrelDarwinNotification() = delete;

    // Application -> both agents: reload config.json.
    static constexpr std::string_view configDidChangeName = "com.caldremon.tervalin.config.didChange";
    // Input agent -> application: features to show or start.
    static constexpr std::string_view launcherToggleRequestedName = "com.caldremon.tervalin.launcher.toggleRequested";
    static constexpr std::string_view activityMonitorRequestedName = "com.caldremon.tervalin.activityMonitor.requested";
    static constexpr std::string_view screenshotRequestedName = "com.caldremon.tervalin.screenshot.requested";
    static constexpr std::string_view screenshotWindowRequestedName =
        "com.caldremon.tervalin.screenshot.windowRequested";
    static constexpr std::string_view screenshotFullScreenRequestedName =
        "com.caldremon.tervalin.screenshot.fullScreenRequested";
    static constexpr std::string_view screenshotScrollingRequestedName =
        "com.caldremon.tervalin.screenshot.scrollingRequested";
    static constexpr std::string_view screenshotLastRegionRequestedName =
        "com.caldremon.tervalin.screenshot.lastRegionRequested";
    static constexpr std::string_view trayVolumeOSDRequestedName = "com.caldremon.tervalin.tray.volumeOSDRequested";
    static constexpr std::string_view trayBrightnessOSDRequestedName =
        "com.caldremon.tervalin.tray.brightnessOSDRequested";
    // Application -> input agent: ask the system for a permission.
    static constexpr std::string_view inputMonitoringPermissionRequestedName =
        "com.caldremon.tervalin.permissions.inputMonitoringRequested";
    static constexpr std::string_view inputAgentAccessibilityPermissionRequestedName =
        "com.caldremon.tervalin.permissions.inputAgentAccessibilityRequested";
    // Application -> window agent: ask the system for a permission.
    static constexpr std::string_view windowAgentAccessibilityPermissionRequestedName =
        "com.caldremon.tervalin.permissions.windowAgentAccessibilityRequested";
    static constexpr std::string_view screenRecordingPermissionRequestedName =
        "com.caldremon.tervalin.permissions.screenRecordingRequested";
    // Input agent -> application: show or hide the clipboard history.
    static constexpr std::string_view clipboardToggleRequestedName = "com.caldremon.tervalin.clipboard.toggleRequested";
    // Reserved: part of the shared vocabulary, though no program sends or
    // observes it yet.
    static constexpr std::string_view clipboardPasteRequestedName = "com.caldremon.tervalin.clipboard.pasteRequested";

    // Posting never fails for the caller and may be done from any thread,
    // the event-tap thread included.
    static void post(platform::Notify& notify, std::string_view name);

    static void postConfigDidChange(platform::Notify& notify);
    static void postLauncherToggleRequested(platform::Notify& notify);
    static void postActivityMonitorRequested(platform::Notify& notify);
    static void postScreenshotRequested(platform::Notify& notify);
    static void postScreenshotWindowRequested(platform::Notify& notify);
    static void postScreenshotFullScreenRequested(platform::Notify& notify);
    static void postScreenshotScrollingRequested(platform::Notify& notify);
    static void postScreenshotLastRegionRequested(platform::Notify& notify);
    static void postTrayVolumeOSDRequested(platform::Notify& notify);
    static void postTrayBrightnessOSDRequested(platform::Notify& notify);
    static void postInputMonitoringPermissionRequested(platform::Notify& notify);
    static void postInputAgentAccessibilityPermissionRequested(platform::Notify& notify);
    static void postWindowAgentAccessibilityPermissionRequested(platform::Notify& notify);
    static void postScreenRecordingPermissionRequested(platform::Notify& notify);
    static void postClipboardToggleRequested(platform::Notify& notify);
    static void postClipboardPasteRequested(platform::Notify& notify);
};

} // namespace vantrel::core
