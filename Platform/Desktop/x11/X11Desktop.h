// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/x11/X11Accessibility.h"
#include "Platform/Capture/x11/X11WindowCapture.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/x11/X11ApplicationControl.h"
#include "Platform/Desktop/x11/X11ApplicationLauncher.h"
#include "Platform/Desktop/x11/X11ChangeWatch.h"
#include "Platform/Desktop/x11/X11DisplayList.h"
#include "Platform/Desktop/x11/X11WindowServerList.h"
#include "Platform/Desktop/x11/X11Workspace.h"
#include "Platform/X11/X11EventPump.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// The desktop of an X session as a program that manages other programs'
// windows sees it: the running applications, their windows through
// Accessibility, the window list, the displays, requests to applications
// and their launches, and pictures of windows. All of them share one connection, one
// reader of its events and one memory of which process owns which window.
// They read the window manager's state as it is, so they always agree; what
// the server told them stays true, and is not asked again, until the server
// says that something changed (X11ChangeWatch, X11ReplyCache): a desktop at
// rest costs no round trip, however often it is read.
class X11Desktop {
public:
    // Opens the connection to the display (empty: DISPLAY); applications'
    // menus are asked on the accessibility bus of the session bus at
    // `sessionBusAddress` (nothing: this session's). Throws X11Error when the
    // display does not answer.
    // `scaleOf`: how a toolkit scales our windows on each monitor (see
    // X11DisplayList).
    X11Desktop(const std::string& displayName, std::shared_ptr<const ProcessTrust> trust,
               std::optional<std::string> sessionBusAddress = std::nullopt, X11DisplayList::ScaleOf scaleOf = {});
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    const std::shared_ptr<X11Connection>& connection() const { return pump_->connection(); }
    // The one reader of the connection's events, for further backends that
    // share it.
    const std::shared_ptr<X11EventPump>& eventPump() const { return pump_; }
    Workspace& workspace() { return *workspace_; }
    Accessibility& accessibility() { return *accessibility_; }
    const WindowServerList& windowServer() const { return *windowServer_; }
    const DisplayList& displays() const { return *displays_; }
    DisplayReconfiguration& displayReconfiguration() { return *displays_; }
    ApplicationControl& applications() { return *control_; }
    ApplicationLauncher& launcher() { return *launcher_; }
    WindowCapture& capture() { return *capture_; }

    // What tells the readers that something changed.
    const std::shared_ptr<X11ChangeWatch>& changes() const { return changes_; }

private:
    std::shared_ptr<X11ChangeWatch> changes_;
    std::shared_ptr<X11EventPump> pump_;
    Subscription changeNotes_;
    std::shared_ptr<X11RunningApplications> running_;
    std::shared_ptr<X11WindowRequests> requests_;
    std::unique_ptr<X11Workspace> workspace_;
    std::unique_ptr<X11Accessibility> accessibility_;
    std::unique_ptr<X11WindowServerList> windowServer_;
    std::unique_ptr<X11DisplayList> displays_;
    std::shared_ptr<X11ApplicationControl> control_;
    std::unique_ptr<X11ApplicationLauncher> launcher_;
    std::unique_ptr<X11WindowCapture> capture_;
};

} // namespace platform
