// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/WindowRecord.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// What bringing a window forward came to.
enum class BroughtForward {
    // Nothing changed: Windows mode is off, or the minimised window could
    // not be found or refused to come back, or the window could not be
    // raised.
    no,
    // The minimised window came back, but could not be raised.
    restoredOnly,
    // In front, restored first where it was minimised.
    raised,
};

// Bringing one window forward, starting an application, and finding the
// fresh inventory entry of a window a request names: shared by taskbar
// clicks, the hover preview, Snap Assist and the switcher. Runs inside
// actions on the Accessibility queue.
class WindowActivation {
public:
    // The timeout for the application's own window list when the window
    // itself cannot be found.
    static constexpr std::chrono::milliseconds fallbackMessagingTimeout{300};

    explicit WindowActivation(WindowAgentController& controller) : controller_(controller) {}

    // Activates the window's application and raises the window; when
    // Accessibility cannot find it, the focused window of the application in
    // front when the record belongs to it, else the application's first
    // window that is not minimised (restoring the first one when all are).
    // False with Windows mode off, for an application that does not run (or
    // that the agent may not act on), and for one without any Accessibility
    // window: then the caller launches it, which reopens it.
    bool raiseWindow(const vantrel::core::VantrelWindowRecord& record);

    // The one way a window is brought to the front: when the record says it
    // is minimised, it is restored first (the window itself, never another
    // of its title), then raised with raiseWindow().
    BroughtForward bringForward(const vantrel::core::VantrelWindowRecord& record);

    // Asks the desktop to start (or reopen) the application, with each
    // argument passed as it is. True once asked; a launch that fails later
    // is only logged.
    bool launchApplication(const std::optional<std::string>& bundleID, std::vector<std::string> arguments);

    // The inventory entry, minimised windows included, with the same window
    // and process.
    std::optional<vantrel::core::VantrelWindowRecord> currentRecord(const vantrel::core::VantrelWindowRecord& record);
    // The current entry; when the window has gone, the record as it was,
    // while its process still runs the application it named (whose other
    // windows may then stand in for it); nothing when the process has gone
    // or now runs another application, which must not be acted on in its
    // place.
    std::optional<vantrel::core::VantrelWindowRecord> currentOrSentRecord(
        const vantrel::core::VantrelWindowRecord& record);

private:
    WindowAgentController& controller_;
};

} // namespace tervalin::window_agent
