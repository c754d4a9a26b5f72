// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace tervalin::app {

class VantrelSettingsModel;

// Whether the application shows itself in the dock with a main menu
// (regular) or lives in the tray alone (accessory).
enum class ActivationPolicy { accessory, regular };

// The application object's side of the presence switch; the toolkit's
// application implements it.
class ApplicationPresence {
public:
    virtual ~ApplicationPresence() = default;
    virtual ActivationPolicy activationPolicy() const = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
};

// The settings window as the runtime uses it; the toolkit's settings window
// controller implements it.
class SettingsWindowHost {
public:
    virtual ~SettingsWindowHost() = default;
    // Brings the settings window to the front when it exists with a usable
    // size; false when there is none to bring.
    virtual bool orderFrontExistingWindow() = 0;
    // Shows the window, making it on first use.
    virtual void present(VantrelSettingsModel& model) = 0;
    // Brings the window to the front as the two above do, making it when
    // there is none, but leaves the keyboard focus with the window that
    // holds it.
    virtual void presentWithoutFocus(VantrelSettingsModel& model) = 0;
};

// The coordinator's part in the runtime's start.
class RuntimeCoordinator {
public:
    virtual ~RuntimeCoordinator() = default;
    // Observers of the agents' requests (launcher, task manager, captures,
    // on-screen displays), in that order.
    virtual void installObservers(VantrelSettingsModel& model) = 0;
    virtual void prewarmLauncher(VantrelSettingsModel& model) = 0;
};

} // namespace tervalin::app
