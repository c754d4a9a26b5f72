// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/SettingsPages.h"

#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/Shell/VantrelApp.h"
#include "Tervalin/App/VantrelAppCoordinator.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/App/Views/TaskbarStripAssembly.h"
#include "Tervalin/InputSettings/Views/KeyboardPanelView.h"
#include "Tervalin/InputSettings/Views/PermissionsPanelView.h"
#include "Tervalin/InputSettings/Views/PointerPanelView.h"
#include "Tervalin/Launcher/Views/QtLauncherWindow.h"
#include "Tervalin/Onboarding/Views/DashboardView.h"
#include "Tervalin/Onboarding/Views/OnboardingWizardView.h"
#include "Tervalin/Settings/AboutTexts.h"
#include "Tervalin/Settings/Views/AltTabPanelView.h"
#include "Tervalin/Settings/Views/AppearancePanelView.h"
#include "Tervalin/Settings/Views/FinderPanelView.h"
#include "Tervalin/Settings/Views/LauncherPanelView.h"
#include "Tervalin/Settings/Views/ScreenshotsPanelView.h"
#include "Tervalin/Settings/Views/TaskbarDockPanelView.h"
#include "Tervalin/Settings/Views/WindowsPanelView.h"
#include "Tervalin/Taskbar/Tray/Views/TrayPanelView.h"

#include "VantrelCore/Runtime/BuildVersion.h"

#include <QLabel>

#include <cstdlib>
#include <string>

namespace tervalin::app {

namespace {

// Registers with the settings window a factory for each section and one for the first-run wizard,
// which build their views when the window asks. Every factory gets the model from the window at
// that moment; the services come from the parts given at construction. What pages share, such as
// the icon source, the application chooser and the session check, is held by the SettingsPages
// object. This helper reads an environment variable and turns an unset one into an empty string,
// since a std::string cannot be made from null.
std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
}

} // namespace

// Most factories capture `this`, so the object must stay alive and in place for as long as the
// window may call them. The two session variables are read once, here; a later change of the
// environment does not reach the dashboard.
SettingsPages::SettingsPages(SettingsWindow& window, Parts parts)
    : parts_(parts), openWebLink_(webLinkOpener(parts.scheduler)), applicationChooser_(parts.applications),
      sessionCheck_(std::make_shared<const platform::X11DesktopSessionCheck>(
          std::string(), environmentValue("XDG_SESSION_TYPE"), environmentValue("WAYLAND_DISPLAY"))),
      screenshotHistorySettings_(parts.screenshotHistory), launcherPanelIcons_(parts.applications)
{
    // The two switches reach through `parts_.app` only when they are flipped, so the application
    // object has to be there by then, not yet at registration.
    window.setPageFactory(SettingsSection::tray, [this](VantrelSettingsModel& model) -> QWidget* {
        return new TrayPanelView(TrayPanelFeatures{model, parts_.backends.defaults,
                                                   [this](bool on) { parts_.app->menuBarHiding().setEnabled(on); },
                                                   [this](bool on) { parts_.app->desktopIcons().setEnabled(on); },
                                                   parts_.clipboardHistory, parts_.keyMonitors});
    });
    window.setPageFactory(SettingsSection::keyboard, [this](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::input_settings::KeyboardPanelView(tervalin::input_settings::KeyboardPanelEnvironment{
            model, parts_.keyMonitors, applicationChooser_, parts_.applications, parts_.scheduler.mainQueue()});
    });
    window.setPageFactory(SettingsSection::altTab, [](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::settings::AltTabPanelView(model);
    });
    // The taskbar pages act on the strip's own model, once the launch made it.
    window.setPageFactory(SettingsSection::windows, [this](VantrelSettingsModel& model) -> QWidget* {
        // taskbar() is asked while the page is being built, not at registration, so a strip made
        // in between is still found. The page for the dock below does the same.
        return new tervalin::settings::WindowsPanelView(model, parts_.taskbarStrip.taskbar());
    });
    window.setPageFactory(SettingsSection::taskbarDock, [this](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::settings::TaskbarDockPanelView(model, parts_.taskbarStrip.taskbar());
    });
    window.setPageFactory(SettingsSection::pointer, [this](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::input_settings::PointerPanelView({model, parts_.scheduler});
    });
    window.setPageFactory(SettingsSection::permissions, [this](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::input_settings::PermissionsPanelView({model, parts_.scheduler});
    });
    window.setPageFactory(SettingsSection::about, [this](VantrelSettingsModel& model) {
        return makeAboutPanelPage(model, parts_.backends, openWebLink_);
    });
    // The first run walks through the wizard; the dashboard follows it.
    window.setWizardFactory([this](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::onboarding::OnboardingWizardView(tervalin::onboarding::OnboardingEnvironment{
            {model, parts_.scheduler},
            parts_.backends.defaults,
            [] { return platform::WallClock::now(); },
            {parts_.backends.programFolder.dataFolder(), *parts_.backends.fileManager, openWebLink_}});
    });
    // The session check is shared and stays the same for each dashboard built, while the version
    // text is made when the view calls for it.
    window.setPageFactory(SettingsSection::dashboard, [this](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::onboarding::DashboardView(tervalin::onboarding::DashboardEnvironment{
            {model, parts_.scheduler}, sessionCheck_, [] {
                return tervalin::settings::appVersionDisplayText(vantrel::core::BuildVersion::current());
            }});
    });
    // The history settings belong to this object and are handed to each new page, so they outlast
    // any single one.
    window.setPageFactory(SettingsSection::screenshots, [this](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::settings::ScreenshotsPanelView({model, parts_.keyMonitors, screenshotHistorySettings_});
    });
    window.setPageFactory(SettingsSection::finder, [](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::settings::FinderPanelView(model);
    });
    window.setPageFactory(SettingsSection::appearance, [](VantrelSettingsModel& model) -> QWidget* {
        return new tervalin::settings::AppearancePanelView(model);
    });
    // The return type has to be spelled out here: the two returns give different widget classes,
    // from which the compiler could not deduce one.
    window.setPageFactory(SettingsSection::launcher, [this](VantrelSettingsModel& model) -> QWidget* {
        // Comes before the launcher window is looked at, so that the check below sees the state
        // the prewarming leaves.
        parts_.coordinator.prewarmLauncher(model);
        // Made at the first opening that finds a launcher window, then reused for later pages.
        // While there is none, every opening of the page tries again.
        if (!launcherSettingsApps_ && parts_.launcherWindow)
            launcherSettingsApps_ = std::make_unique<LauncherSettingsApps>(parts_.launcherWindow->launcherModel());
        // Without a launcher model the section still gets a widget, a plain message, as the panel
        // below needs the apps by reference.
        if (!launcherSettingsApps_)
            return new QLabel(QStringLiteral("The launcher is not available on this display."));
        // The panel gets its icons and reports the recording of a trigger through callbacks into
        // this object, which therefore has to outlive the panel's use of them.
        return new tervalin::settings::LauncherPanelView(
            {model, parts_.keyMonitors, *launcherSettingsApps_,
             [this](const LauncherAppRecord& record) { return launcherPanelIcons_.app(record); },
             [this](bool recording) { parts_.coordinator.setLauncherTriggerRecording(recording); }});
    });
}

} // namespace tervalin::app
