// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Platform/ContractBackend.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AccessibilityGeometry.h"
#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/DisplayReconfiguration.h"
#include "Platform/Desktop/WindowServerList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform::contract {

// How the desktop is arranged when it starts.
struct ContractDesktopOptions {
    // Displays of width x height, side by side from the origin.
    int displays = 1;
    int width = 1280;
    int height = 800;
};

// An application a test started: its process and its windows' numbers in the
// window list, in the order they opened.
struct StartedApplication {
    pid_t pid = 0;
    std::vector<std::uint32_t> windows;
};

// One desktop under contract: the facilities the agents are given, and what
// the user and the applications do on it, done the way the backend's own
// desktop does it (a script for the simulated one; clients, the window
// manager and RandR for X11). Each action returns once the desktop shows
// its result, so a test reads the facilities right after it.
class ContractDesktop {
public:
    // Throws std::runtime_error when the desktop does not come up.
    static std::unique_ptr<ContractDesktop> make(Backend backend, ContractDesktopOptions options = {});
    virtual ~ContractDesktop() = default;

    virtual Accessibility& accessibility() = 0;
    virtual const WindowServerList& windowServer() = 0;
    virtual const DisplayList& displays() = 0;
    virtual DisplayReconfiguration& displayReconfiguration() = 0;

    // Starts the application `name`, whose windows open one after the other
    // with the titles "<name>", "<name> 2", "<name> 3"… and are placed at
    // `frames` (Accessibility space). Returns once the last one is the
    // active window.
    virtual StartedApplication start(const std::string& name, const std::vector<AccessibilityFrame>& frames) = 0;
    // The user closes the window.
    virtual void close(std::uint32_t window) = 0;
    // The application's process ends abruptly; returns once its windows are
    // gone.
    virtual void kill(pid_t application) = 0;
    // A dock along the top edge of the first display keeps `height` points
    // of it to itself.
    virtual void reserveTopOfFirstDisplay(int height) = 0;
    // The display at `index` in the arrangement is disconnected.
    virtual void disconnectDisplay(std::size_t index) = 0;

    // What the desktop logged, for failure messages.
    virtual std::string logs() const = 0;
};

} // namespace platform::contract
