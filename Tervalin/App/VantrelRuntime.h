// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/RuntimeShell.h"
#include "Tervalin/App/SettingsSection.h"
#include "Tervalin/App/StartHalt.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tervalin::app {

// The owner of the application's long-lived objects: the settings model
// (which loads the configuration when the runtime is made), the coordinator
// and the settings window. It starts the background machinery exactly once,
// 1.0 s after the settings window is first asked for, or at once when a tray
// item or the taskbar needs it, and switches the application between the
// accessory and the regular presence while any of its own windows is open.
// Belongs to the main queue.
class VantrelRuntime {
public:
    static constexpr platform::Duration startDelay = platform::seconds(1.0);
    static constexpr platform::Duration prewarmDelay = platform::seconds(0.8);

    // The shell pieces outlive the runtime; the coordinator may be absent.
    struct Shell {
        ApplicationPresence& presence;
        SettingsWindowHost& settingsWindow;
        RuntimeCoordinator* coordinator = nullptr;
        // Halted once quitting has begun or the display is gone: what the
        // runtime put off for later (its start, the launcher's prewarming)
        // does not run any more. None: it always runs.
        const StartHalt* startHalt = nullptr;
    };

    // Creates the configuration store at backends.configURL and the model.
    VantrelRuntime(AppBackends backends, Shell shell, FeatureHooks hooks = {});
    ~VantrelRuntime();
    VantrelRuntime(const VantrelRuntime&) = delete;
    VantrelRuntime& operator=(const VantrelRuntime&) = delete;

    // The process's one runtime: the first call makes it with `make`, every
    // later call returns that one (also when two threads ask at once).
    static VantrelRuntime& shared(const std::function<std::unique_ptr<VantrelRuntime>()>& make);

    VantrelSettingsModel& model() { return *model_; }
    bool didStart() const { return didStart_; }
    bool didScheduleStart() const { return didScheduleStart_; }
    const std::set<std::string, std::less<>>& dockWindowTokens() const { return dockWindowTokens_; }

    // Shows the settings window, at `section` when one is given, and
    // arranges the start.
    void showSettings(std::optional<SettingsSection> section = std::nullopt);
    // The same for a window the user did not just ask for: it leaves the
    // keyboard focus where it is.
    void showSettingsWithoutFocus();
    // Starts the model and the coordinator; later calls do nothing.
    void start();
    // Asks for start() 1.0 s from now unless it ran or was asked for; it
    // does not run once the start is halted.
    void scheduleStart();
    // Adds (visible) or removes a window's token ("settings",
    // "taskmanager") and sets the presence to match: regular while any
    // token is held.
    void setDockWindow(std::string_view token, bool visible);

private:
    bool halted() const { return shell_.startHalt != nullptr && shell_.startHalt->isHalted(); }

    Shell shell_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::unique_ptr<VantrelSettingsModel> model_;
    bool didStart_ = false;
    bool didScheduleStart_ = false;
    std::set<std::string, std::less<>> dockWindowTokens_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
