// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Platform/Desktop/sim/SimObserverList.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/X11/X11EventPump.h"

#include <memory>
#include <optional>
#include <string>

#include <xcb/xcb.h>

namespace platform {

class SerialQueueThread;

// The applications of an X session, as the window manager publishes them
// (EWMH): the frontmost one owns _NET_ACTIVE_WINDOW, the running ones own the
// windows of _NET_CLIENT_LIST (see X11RunningApplications). Observers hear
// of each change of the frontmost application; the first activation after
// the start is told whatever it finds.
class X11Workspace final : public Workspace {
public:
    // Opens a connection of its own. Throws X11Error when the display does
    // not answer.
    explicit X11Workspace(const std::string& displayName);
    // On the applications of a connection whose events `pump` reads.
    X11Workspace(std::shared_ptr<X11EventPump> pump, std::shared_ptr<X11RunningApplications> applications);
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
    void activeWindowChanged();

    const std::shared_ptr<X11EventPump> pump_;
    const std::shared_ptr<X11RunningApplications> applications_;
    std::shared_ptr<SerialQueueThread> worker_;
    SimObserverList<std::optional<RunningApplication>> observers_;
    // What the last activation found, on the worker; nothing before the
    // first. No look is taken at the start: the worker may take it after
    // the first changes (a busy machine), and it would hide them, since
    // each activation compares what it finds then with this.
    std::optional<std::optional<RunningApplication>> announced_;
    Subscription pumpSubscription_;
};

} // namespace platform
