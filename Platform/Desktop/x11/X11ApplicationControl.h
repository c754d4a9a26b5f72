// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ApplicationControl.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11WindowRequests.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <memory>
#include <optional>

namespace platform {

class SerialQueueThread;

// Requests to the applications of an X session, through their windows.
//
// Activating brings the application's topmost window that is not minimised
// to the front (or restores its topmost minimised one) and waits, up to
// activationWait, until the window manager has done so. Hiding minimises
// all its windows: X11 has no hiding of an application as a whole.
// Terminating asks every window to close, as the user would, so the
// application may ask to save first; once quitGrace has passed, a process
// that is still running without any window left gets SIGTERM. A process
// without windows gets SIGTERM at once. Signals go through a pidfd opened
// before the process is checked to be this user's and the one the record was
// made of (its start time); an application without a start time is not
// asked at all. Every member may be called from any thread.
class X11ApplicationControl final : public ApplicationControl {
public:
    static constexpr Duration activationWait = std::chrono::milliseconds(250);
    static constexpr Duration quitGrace = std::chrono::seconds(3);

    X11ApplicationControl(std::shared_ptr<X11RunningApplications> applications,
                          std::shared_ptr<X11WindowRequests> requests);
    ~X11ApplicationControl() override;
    X11ApplicationControl(const X11ApplicationControl&) = delete;
    X11ApplicationControl& operator=(const X11ApplicationControl&) = delete;

    bool activate(pid_t processIdentifier) override;
    bool hide(pid_t processIdentifier) override;
    bool terminate(const RunningApplication& application) override;

    // The window that stands for the application: its topmost ordinary
    // window on the current desktop that is not minimised, else its topmost
    // minimised one, else its topmost window of any kind.
    std::optional<X11ClientWindow> representativeWindow(pid_t processIdentifier) const;

private:
    std::vector<X11ClientWindow> windowsOf(pid_t processIdentifier) const;

    const std::shared_ptr<X11RunningApplications> applications_;
    const std::shared_ptr<X11WindowRequests> requests_;
    const X11ClientReader reader_;
    std::shared_ptr<SerialQueueThread> worker_;
};

} // namespace platform
