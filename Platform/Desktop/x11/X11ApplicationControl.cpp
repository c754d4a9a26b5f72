// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ApplicationControl.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <algorithm>
#include <csignal>

namespace platform {

namespace {

// Acts on an application by finding its windows and sending requests to them. Activation picks one
// representative window and waits for it to come forward; hiding minimises the ordinary ones.
// Ending an application pins its process first, then asks its windows to close and leaves a
// delayed check on the worker thread, which signals the process if it lingers without windows.
// Windows are read afresh for each request, so nothing about them is kept between calls.
bool isOrdinary(const X11ClientWindow& window)
{
    return window.kind == X11WindowKind::normal || window.kind == X11WindowKind::dialog;
}

} // namespace

// reader_ is built from the member applications_, declared before it, because the parameter of
// similar name has already been moved from.
X11ApplicationControl::X11ApplicationControl(std::shared_ptr<X11RunningApplications> applications,
                                             std::shared_ptr<X11WindowRequests> requests)
    : applications_(std::move(applications)), requests_(std::move(requests)),
      reader_(applications_->clients()->connection()),
      worker_(std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-applications"))
{
}

X11ApplicationControl::~X11ApplicationControl() = default;

std::vector<X11ClientWindow> X11ApplicationControl::windowsOf(pid_t processIdentifier) const
{
    std::vector<X11ClientWindow> windows;
    const auto fields = X11ClientFields::kind | X11ClientFields::state | X11ClientFields::desktop;
    // A window that could not be read comes back empty and is skipped; the order of the others is
    // kept.
    for (auto& window : reader_.read(applications_->windowsOf(processIdentifier), fields)) {
        if (window)
            windows.push_back(std::move(*window));
    }
    return windows;
}

std::optional<X11ClientWindow> X11ApplicationControl::representativeWindow(pid_t processIdentifier) const
{
    const auto windows = windowsOf(processIdentifier);
    const auto desktop = applications_->clients()->currentDesktop();
    // Takes the first match in list order, so the result is the topmost window only as long as
    // windowsOf lists the topmost first.
    auto first = [&](auto&& wanted) -> std::optional<X11ClientWindow> {
        const auto found = std::find_if(windows.begin(), windows.end(), wanted);
        return found != windows.end() ? std::optional(*found) : std::nullopt;
    };
    if (auto shown = first([&](const X11ClientWindow& w) { return isOrdinary(w) && !w.hidden && w.isOnDesktop(desktop); }))
        return shown;
    // Minimised windows count on whichever desktop they are.
    if (auto minimized = first([](const X11ClientWindow& w) { return isOrdinary(w) && w.hidden; }))
        return minimized;
    // Reached, for example, when the only ordinary window is open on another desktop.
    return windows.empty() ? std::nullopt : std::optional(windows.front());
}

bool X11ApplicationControl::activate(pid_t processIdentifier)
{
    const auto window = representativeWindow(processIdentifier);
    if (!window)
        return false;
    // Without a window manager that takes the request, nothing can.
    return requests_->activateAndWait(window->id, reader_, activationWait);
}

bool X11ApplicationControl::hide(pid_t processIdentifier)
{
    const auto windows = windowsOf(processIdentifier);
    for (const auto& window : windows) {
        if (isOrdinary(window) && !window.hidden)
            requests_->minimize(window.id);
    }
    // True means that the application has windows, even if all were minimised already or none is
    // ordinary.
    return !windows.empty();
}

bool X11ApplicationControl::terminate(const RunningApplication& application)
{
    const pid_t processIdentifier = application.processIdentifier;
    if (processIdentifier <= 0 || !application.startTicks)
        return false;
    // Opened before the windows are read, so a later signal goes to the process checked here, even
    // if its identifier has since passed to another.
    auto watch = ProcessWatch::openChecked(processIdentifier, std::nullopt, application.startTicks);
    if (!watch)
        return false;
    const auto windows = windowsOf(processIdentifier);
    if (windows.empty()) {
        watch->signal(SIGTERM);
        return true;
    }
    // Windows of every kind are asked, unlike in hide.
    for (const auto& window : windows)
        requests_->close(window.id);
    auto process = std::make_shared<ProcessWatch>(std::move(*watch));
    // Held weakly so that the waiting task does not keep the application list alive; if the list
    // is gone when the task runs, no signal is sent.
    std::weak_ptr<X11RunningApplications> applications = applications_;
    worker_->asyncAfter(quitGrace, [process, applications] {
        const auto alive = applications.lock();
        // Windows are looked up again: one still open after the grace period, perhaps asking to
        // save, spares the process. The check runs once and is not repeated.
        if (alive && !process->hasEnded() && alive->windowsOf(process->pid()).empty())
            process->signal(SIGTERM);
    });
    return true;
}

} // namespace platform
