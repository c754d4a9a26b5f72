// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

namespace platform {

// What happens on the X session's root window that the application keeps
// an eye on: the user switching to another virtual desktop
// (_NET_CURRENT_DESKTOP), and every pointer-button press anywhere, in any
// program's window (XInput 2 raw events, which no grab withholds). Works on
// a connection of its own; without one (or without XInput 2.2 for the
// presses) it announces nothing.
class X11RootWatcher {
public:
    // The display of that name; empty: the one DISPLAY names.
    explicit X11RootWatcher(const std::string& displayName = {});
    ~X11RootWatcher();
    X11RootWatcher(const X11RootWatcher&) = delete;
    X11RootWatcher& operator=(const X11RootWatcher&) = delete;

    bool watchesPresses() const { return xinputOpcode_ != 0; }

    // Each handler runs on `queue`, once per announcement, until its
    // subscription goes.
    [[nodiscard]] Subscription observeDesktopSwitches(std::shared_ptr<Queue> queue, std::function<void()> handler);
    [[nodiscard]] Subscription observePointerPresses(std::shared_ptr<Queue> queue, std::function<void()> handler);

private:
    struct Observer {
        std::shared_ptr<Queue> queue;
        std::function<void()> handler;
    };
    using Observers = std::vector<std::shared_ptr<Observer>>;
    // Subscriptions may outlive the watcher; they hold this weakly.
    struct Registry {
        std::mutex mutex;
        Observers desktopSwitches;
        Observers pointerPresses;
    };

    void handle(const xcb_generic_event_t& event);
    Subscription add(Observers Registry::*list, std::shared_ptr<Queue> queue, std::function<void()> handler);
    void announce(Observers Registry::*list);

    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<X11EventPump> pump_;
    Subscription pumpSubscription_;
    std::uint8_t xinputOpcode_ = 0;
    std::uint32_t currentDesktopAtom_ = 0;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

} // namespace platform
