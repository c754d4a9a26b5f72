#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Platform/Desktop/sim/SimObserverList.h"
#include "Platform/Desktop/x11/DesktopEntryIndex.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Properties.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <xcb/xcb.h>

namespace platform {

class SerialQueueThread;

// The applications of an X session, as the window manager publishes them
// (EWMH): the frontmost one owns _NET_ACTIVE_WINDOW, the running ones own the
// windows of _NET_CLIENT_LIST. An application is one process: its id comes
// from the X resource extension (or _NET_WM_PID), its bundle identifier and
// name from its desktop entry (DesktopEntryIndex), and without one from its
// WM_CLASS class. Observers hear of each change of the frontmost application.
class X11Workspace final : public Workspace {
public:
    // Opens a connection of its own. Throws X11Error when the display does
    // not answer.
    explicit X11Workspace(const std::string& displayName);
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() const override;
    // In the order their first window was mapped.
    std::vector<RunningApplication> runningApplications() const override;
    [[nodiscard]] Subscription observeApplicationActivation(
        std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler) override;

    // The application a window belongs to; nothing for no window.
    std::optional<RunningApplication> applicationOf(xcb_window_t window) const;

private:
    pid_t processOf(xcb_window_t window) const;
    // The index, scanned again on a miss at most every rescanInterval.
    std::optional<DesktopEntry> entryFor(const X11WindowClass& windowClass,
                                         const std::optional<std::string>& gtkId) const;
    void activeWindowChanged();

    static constexpr std::chrono::seconds rescanInterval{10};

    const std::shared_ptr<X11Connection> connection_;
    const X11Properties properties_;
    std::shared_ptr<SerialQueueThread> worker_;
    SimObserverList<std::optional<RunningApplication>> observers_;
    mutable std::mutex mutex_;
    mutable DesktopEntryIndex index_;
    mutable std::chrono::steady_clock::time_point scanned_;
    std::optional<RunningApplication> announced_; // the worker's
    std::unique_ptr<X11EventPump> pump_;
    Subscription pumpSubscription_;
};

} // namespace platform
