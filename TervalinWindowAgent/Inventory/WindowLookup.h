// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <optional>

namespace tervalin::window_agent {

class WindowAgentController;

// The window a record names, found through Accessibility for acting on it
// (minimising, restoring, raising, closing, snapping): that window and never
// another, however many windows of its application share its title.
//
// A window goes by its number. A minimised window whose number
// Accessibility cannot tell goes by the made-up id the inventory gave it;
// any other such window by its title, but only while the window server
// still lists its number and only when no other window of its application
// without a number has that title. An application-level entry names no
// window. Nothing either once the window has gone, or for an application
// the agent may not act on.
//
// Used on the Accessibility queue only.
class WindowLookup {
public:
    explicit WindowLookup(WindowAgentController& controller) : controller_(controller) {}

    std::optional<platform::AccessibilityElement> axWindow(const vantrel::core::VantrelWindowRecord& record) const;

private:
    WindowAgentController& controller_;
};

} // namespace tervalin::window_agent
