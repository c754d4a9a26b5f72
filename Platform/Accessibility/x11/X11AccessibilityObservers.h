// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityObserver.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/X11/X11EventPump.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <sys/types.h>
#include <xcb/xcb.h>

namespace platform {

class SerialQueueThread;

// The Accessibility observers of an X session. What an application
// announces elsewhere is what the X server and the window manager say about
// its windows here: a window moved or resized when its frame or client
// window is configured (the window manager's synthetic ConfigureNotify
// included), the focus moved when _NET_ACTIVE_WINDOW changes, new windows
// when the client list does. Every such event schedules one pass of a thread
// of the hub's own, which compares each observed application's windows with
// what it saw last and queues the notifications its observers asked for.
// Every member may be called from any thread; observers may outlive the hub
// and then deliver nothing.
class X11AccessibilityObservers : public std::enable_shared_from_this<X11AccessibilityObservers> {
public:
    static std::shared_ptr<X11AccessibilityObservers> create(std::shared_ptr<X11EventPump> pump,
                                                             std::shared_ptr<X11RunningApplications> applications);
    ~X11AccessibilityObservers();
    X11AccessibilityObservers(const X11AccessibilityObservers&) = delete;
    X11AccessibilityObservers& operator=(const X11AccessibilityObservers&) = delete;

    std::shared_ptr<AccessibilityObserver> make(pid_t processIdentifier, std::shared_ptr<Queue> queue,
                                                AccessibilityNotificationHandler handler);

private:
    class Observer;
    // What a pass saw of one application.
    struct Seen {
        std::map<xcb_window_t, X11WindowRect> frames;
        std::optional<xcb_window_t> focused;
    };

    X11AccessibilityObservers(std::shared_ptr<X11EventPump> pump, std::shared_ptr<X11RunningApplications> applications);
    void start();
    // Pump thread: picks the events that may change what observers see.
    void onEvent(const xcb_generic_event_t& event);
    void schedulePass();
    // Worker thread.
    void pass();
    Seen look(pid_t processIdentifier);
    void watch(const std::vector<xcb_window_t>& windows);

    const std::shared_ptr<X11EventPump> pump_;
    const std::shared_ptr<X11RunningApplications> applications_;
    const X11ClientReader reader_;
    std::shared_ptr<SerialQueueThread> worker_;
    Subscription subscription_;
    std::atomic<bool> passPending_{false};
    std::mutex mutex_;
    std::vector<std::weak_ptr<Observer>> observers_;
    std::set<xcb_window_t> watched_;
};

} // namespace platform
