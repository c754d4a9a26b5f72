// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/SettingsSection.h"
#include "Tervalin/Launcher/LauncherWindowControlling.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace tervalin::app {

class LauncherModel;
class LauncherWindowController;
class VantrelSettingsModel;

// The start launcher on the desktop the application runs on: the
// launcher's model on the desktop's services (the X session's applications
// and displays, GIO, the file index, logind), its view in a Qt panel, and
// the window controller that drives them. Made by the coordinator on first
// use, after the settings model; everything it made goes with it, the
// panel first. Main thread only.
class QtLauncherWindow final : public LauncherWindowControlling {
public:
    struct Parts {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notificationCenter;
        platform::ApplicationLookup& applications;
        std::function<void(std::optional<SettingsSection>)> showSettings;
    };

    // Throws when the X display does not answer.
    QtLauncherWindow(VantrelSettingsModel& model, Parts parts);
    ~QtLauncherWindow() override;

    bool isShown() const override;
    void present(std::optional<platform::DisplayID> screen) override;
    void dismiss(bool animated) override;
    void dismissAndReactivate() override;
    bool hasPanel() const override;
    void prewarmPanel() override;

    // The catalogue scan that the engine's start asks for.
    void refreshLauncherApps();
    // The catalogue and pins, for the settings window's Launcher panel.
    LauncherModel& launcherModel();

private:
    struct Backends;

    std::unique_ptr<Backends> backends_;
    std::unique_ptr<LauncherWindowController> controller_;
};

} // namespace tervalin::app
