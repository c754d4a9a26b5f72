// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Views/AboutPanelPage.h"
#include "Tervalin/App/Views/ApplicationChooserDialog.h"
#include "Tervalin/Capture/ScreenshotHistorySettings.h"
#include "Tervalin/Launcher/LauncherSettingsApps.h"
#include "Tervalin/Launcher/Views/LauncherIcons.h"

#include "Platform/Desktop/x11/X11DesktopSessionCheck.h"

#include <memory>

namespace platform {
class ApplicationLookup;
class KeyDownMonitors;
class Scheduler;
} // namespace platform

namespace tervalin::app {

struct AppBackends;
class ClipboardHistoryControlling;
class QtLauncherWindow;
class ScreenshotHistoryStore;
class SettingsWindow;
class TaskbarStripAssembly;
class VantrelApp;
class VantrelAppCoordinator;

// The settings window's pages and its first-run wizard, each made when the
// window first shows it, on the parts of the application it acts on. Holds
// what the pages share for as long as the window may make one; main thread
// only.
class SettingsPages {
public:
    struct Parts {
        platform::Scheduler& scheduler;
        const AppBackends& backends;
        platform::KeyDownMonitors& keyMonitors;
        platform::ApplicationLookup& applications;
        ClipboardHistoryControlling& clipboardHistory;
        ScreenshotHistoryStore& screenshotHistory;
        TaskbarStripAssembly& taskbarStrip;
        VantrelAppCoordinator& coordinator;
        // Made later in the start: the application, whose switches the Tray
        // page sets, and the launcher's window, made on first use.
        const std::unique_ptr<VantrelApp>& app;
        QtLauncherWindow* const& launcherWindow;
    };

    // Gives `window` a maker for each page and for the wizard; the window
    // must not make one once this object has gone.
    SettingsPages(SettingsWindow& window, Parts parts);
    SettingsPages(const SettingsPages&) = delete;
    SettingsPages& operator=(const SettingsPages&) = delete;

private:
    Parts parts_;
    const WebLinkOpener openWebLink_;
    DesktopApplicationChooser applicationChooser_;
    const std::shared_ptr<const platform::X11DesktopSessionCheck> sessionCheck_;
    // The screenshot history's own settings, on the application's one store.
    StoreHistorySettings screenshotHistorySettings_;
    // The Launcher panel acts on the launcher's own catalogue, made when
    // the panel first shows.
    std::unique_ptr<LauncherSettingsApps> launcherSettingsApps_;
    LauncherIcons launcherPanelIcons_;
};

} // namespace tervalin::app
