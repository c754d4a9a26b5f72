// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/SystemSettings/SystemSettings.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

// The dock's automatic hiding, switched on while the taskbar strip replaces
// the dock: hidden means auto-hidden with a reveal delay so long that the
// dock never slides in. Before its first change it keeps the user's own
// values in the application's defaults, and it only ever puts those back:
// showing the dock, restoring it at the end, and, when an earlier run ended
// while it had the dock hidden or could not give the values back, at the
// next launch. A value the user changed meanwhile is theirs and stays: the
// reveal delay when it is no longer the application's, auto-hide when the
// dock no longer holds the application's delay with it (the user set up
// auto-hide their way).
//
// Every desktop setting is read and written on the controller's own serial
// queue, never on the caller's thread (restoreDock waits for it).
class DockAutohideController {
public:
    static constexpr double hiddenRevealDelay = 1000;
    // Where the user's own values are kept while the dock is hidden.
    static constexpr std::string_view originalsKey = "tervalin.dockOriginals";

    // Repairs the dock at once (on the queue) when the defaults still hold
    // the user's values of an earlier run. `report` hears, on the main
    // queue, the first time the dock's settings turn out not to be there.
    DockAutohideController(platform::SystemSettings& settings, platform::Defaults& defaults,
                           platform::Scheduler& scheduler, std::function<void(std::string)> report = {});
    ~DockAutohideController();
    DockAutohideController(const DockAutohideController&) = delete;
    DockAutohideController& operator=(const DockAutohideController&) = delete;

    // Hides the dock when both are true, shows it otherwise.
    void setHidden(bool active, bool hideDock);
    // Puts the user's own values back and waits until they are.
    void restoreDock();
    platform::Queue& queue() { return *queue_; }

private:
    // The dock's two values: the user's own, or the dock as it reads now.
    struct Originals {
        bool autohides = false;
        std::optional<double> revealDelay;
    };

    void apply(bool hidden);
    // Gives the user's values back. They are forgotten only once the dock
    // reads back as theirs; a refused change or a failed read keeps them
    // for the next try (the next launch at the latest), with the reason
    // logged.
    void restoreOriginals();
    // The dock as it reads now; none, with the failure logged, when either
    // value cannot be read.
    std::optional<Originals> currentState();
    static bool holdsHiddenDelay(const Originals& state);
    // Whether `state` still shows the application's change of each value
    // over `originals`: auto-hide counts as the application's only while the
    // dock holds the whole of what the application set.
    static bool autohidesAsLeft(const Originals& state, const Originals& originals);
    static bool delayAsLeft(const Originals& state, const Originals& originals);
    std::optional<Originals> storedOriginals() const;
    bool storeOriginals(const Originals& originals);
    // False, with the failure logged, when the change was not made.
    bool changed(const platform::SystemSettingOutcome& outcome);
    bool available();

    platform::SystemSettings& settings_;
    platform::Defaults& defaults_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> queue_;
    std::function<void(std::string)> report_;
    // Only on the queue.
    bool reportedUnavailable_ = false;
};

} // namespace tervalin::app
