// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/SettingsSection.h"
#include "Tervalin/Launcher/LauncherWindowControlling.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::app {

class LauncherModel;
class LauncherWindowController;
class VantrelSettingsModel;

// The start launcher on the desktop the application runs on: the
// launcher's model on the desktop's services (the X session's applications
// and displays, GIO, the file index, logind), its view in a Qt panel, and
// the window controller that drives them. Made by the coordinator on first
// use, after the settings model, which may come under the user's key: the
// model is there at once, and the X display's side (a connection of its
// own, the applications' desktop entries, the displays) is made on a
// thread of its own, which waits on the server and the disk instead of the
// main thread. A showing or a prewarm asked before that side is there is
// carried out once it is; one that could not be made is said in the log,
// and the next showing tries again. Everything it made goes with it, the
// panel first. Main thread only.
class QtLauncherWindow final : public LauncherWindowControlling {
public:
    struct Parts {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notificationCenter;
        platform::ApplicationLookup& applications;
        std::function<void(std::optional<SettingsSection>)> showSettings;
    };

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
    struct Desktop;

    void makeDesktop();
    // On the main queue, with the side made or why it was not.
    void desktopMade(std::shared_ptr<Desktop> desktop, const std::string& failure);

    VantrelSettingsModel& settings_;
    Parts parts_;
    // Goes after the model, which the X display's launcher serves.
    std::shared_ptr<Desktop> desktop_;
    std::unique_ptr<Backends> backends_;
    // Once the X display's side is there.
    std::unique_ptr<LauncherWindowController> controller_;
    bool makingDesktop_ = false;
    // Asked before the controller was there: a showing on that screen (or
    // the one under the pointer), and a prewarm.
    std::optional<std::optional<platform::DisplayID>> presentAsked_;
    bool prewarmAsked_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
