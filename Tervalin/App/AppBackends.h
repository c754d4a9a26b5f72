// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentConnection.h"
#include "Tervalin/App/AppProgramFolder.h"
#include "Tervalin/App/InProcessNotifications.h"

#include "Platform/Desktop/SettingsPanes.h"
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Launch/LaunchControl.h"
#include "Platform/Notify/Notify.h"
#include "VantrelPermissions/PermissionProviding.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class KeyboardFreeze;
class SoundPlayer;
class SystemSettings;
} // namespace platform

namespace tervalin::app {

class ScreenshotPanels;

// The platform services the application's model runs on, chosen once when
// the process starts or by a test. They outlive the model.
struct AppBackends {
    platform::Scheduler& scheduler;
    std::shared_ptr<platform::FileManager> fileManager;
    // Notifications to and from the agents.
    platform::Notify& notify;
    // Notifications within the application (its termination).
    platform::NotificationCenter& notificationCenter;
    // The application's own defaults.
    platform::Defaults& defaults;
    // Registration and jobs of the login agents.
    platform::LaunchControl& launch;
    std::shared_ptr<vantrel::permissions::PermissionProviding> permissions;
    // The model's lines to the two agents.
    AgentConnectionFactory agentConnections;
    // Where the application and its helpers are installed.
    AppProgramFolder programFolder;
    // Where config.json lives (AppGroupConfig::configURL when the process
    // starts); AppGroupConfig finds the other shared files.
    std::filesystem::path configURL;
    // For diagnostics: the operating system and the processor architecture.
    std::string operatingSystemVersion;
    std::string processorArchitecture;
    // The feedback sounds, and the desktop's own settings that the user
    // switches through the application (dark appearance, the file manager's
    // display); none: the process has no such service.
    platform::SoundPlayer* sounds = nullptr;
    platform::SystemSettings* systemSettings = nullptr;
    // The desktop's settings program at a pane; none: the process has none.
    platform::SettingsPanes* settingsPanes = nullptr;
    // The user's desktop folder, where screenshots go unless a folder is
    // chosen; none: the desktop names none and they go home.
    std::optional<std::filesystem::path> desktopFolder{};
    // Whether the keyboard still reaches the programs, and the way to end
    // an input agent that froze it; none: nothing here can tell.
    std::shared_ptr<platform::KeyboardFreeze> keyboardFreeze{};
};

// What the model asks of subsystems that are built elsewhere. Each is
// optional: one that is not there yet is simply not asked.
struct FeatureHooks {
    // The runtime pause hides whatever acts on other applications.
    std::function<void()> hideTaskbarPreview;
    std::function<void()> dismissLauncher;
    std::function<void()> hideClipboardPanel;
    // The engine start refreshes the taskbar's window list and scans the
    // launcher's application catalogue.
    std::function<void()> refreshWindows;
    std::function<void()> reloadLauncherApps;
    // The local data reset turns desktop-icon hiding off.
    std::function<void()> disableDesktopIconHiding;
    // The application's one toast: a short confirmation near the bottom of
    // the primary screen for `duration`.
    std::function<void(const std::string& message, const std::string& symbol, platform::Duration duration)>
        presentToast;
    // The screenshot save dialog and folder chooser.
    std::shared_ptr<ScreenshotPanels> screenshotPanels;
};

} // namespace tervalin::app
