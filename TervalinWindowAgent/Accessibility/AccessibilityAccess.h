// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AccessibilityGeometry.h"
#include "Platform/Accessibility/AccessibilityNames.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace tervalin::window_agent {

// Whether two frames agree within `tolerance` points on minimum x, minimum
// y, width and height.
bool framesMatch(const vantrel::core::Rect& a, const vantrel::core::Rect& b, double tolerance);

// The window agent's way to other applications' windows: every message is
// bounded in time, and every failure (no answer in time, no such attribute,
// a value of another kind) becomes the reader's failure value (nothing, or
// false), never an error code.
//
// The rule for every read and window-number lookup: the message waits at
// most a quarter second; while an inventory is being built, also no longer
// than the inventory's Accessibility budget has left, and once that is spent
// no message is sent at all. So one application that does not answer costs
// at most a quarter second per message, and an inventory never spends more
// than its budget in Accessibility.
//
// Frames are kept in screen space (origin bottom left, y up) and converted
// at this boundary from and to Accessibility space (origin top left, y down)
// on the height of the primary display.
//
// Used on the controller's Accessibility queue only, one call at a time.
class AccessibilityAccess {
public:
    static constexpr platform::Duration messagingTimeout = std::chrono::milliseconds(250);
    static constexpr double frameTolerance = 2.0;

    // The focused window of the frontmost application.
    struct FocusedWindow {
        platform::AccessibilityElement element;
        std::uint32_t windowID = 0;
        vantrel::core::Rect frame; // screen space
    };

    // `windowsModeOn` is the configuration gate the frame write asks.
    AccessibilityAccess(const WindowAgentBackends& backends, std::function<bool()> windowsModeOn);

    // The timeout for the next message, or nothing when none may be sent.
    std::optional<platform::Duration> messagingTimeoutForNextMessage() const;
    // The end of the running inventory's budget, on the scheduler's uptime;
    // nothing outside an inventory.
    void setInventoryDeadline(std::optional<platform::Duration> deadline) { inventoryDeadline_ = deadline; }
    const std::optional<platform::Duration>& inventoryDeadline() const { return inventoryDeadline_; }

    // The application's element with its own messaging timeout.
    platform::AccessibilityElement applicationElement(pid_t processIdentifier,
                                                      platform::Duration timeout = messagingTimeout) const;

    // Reads under the rule above.
    std::optional<platform::AccessibilityValue> read(const platform::AccessibilityElement& element,
                                                     std::string_view attribute) const;
    std::optional<std::vector<platform::AccessibilityElement>> windows(const platform::AccessibilityElement& app) const;
    std::optional<std::string> title(const platform::AccessibilityElement& element) const;
    // False when it cannot be read.
    bool minimized(const platform::AccessibilityElement& window) const;
    std::optional<platform::AccessibilityPoint> position(const platform::AccessibilityElement& element) const;
    // "AXSize", or another size attribute ("AXMinSize", "AXMaxSize").
    std::optional<platform::AccessibilitySize> size(
        const platform::AccessibilityElement& element,
        std::string_view attribute = platform::AccessibilityAttribute::size) const;
    // "AXPosition" and "AXSize" together, in screen space.
    std::optional<vantrel::core::Rect> frame(const platform::AccessibilityElement& window) const;
    std::optional<std::string> string(const platform::AccessibilityElement& element, std::string_view attribute) const;
    std::optional<bool> boolean(const platform::AccessibilityElement& element, std::string_view attribute) const;
    std::optional<platform::AccessibilityElement> element(const platform::AccessibilityElement& element,
                                                          std::string_view attribute) const;
    // Empty when unreadable.
    std::vector<platform::AccessibilityElement> children(const platform::AccessibilityElement& element) const;

    // The window server's number of a window element: asked of the window
    // server where the desktop can, else read as "AXWindowNumber" (which may
    // itself be 0).
    std::optional<std::uint32_t> windowID(const platform::AccessibilityElement& window) const;
    std::optional<FocusedWindow> focusedWindow() const;
    // The focused window of the frontmost application when the record is
    // marked frontmost or belongs to that application.
    std::optional<platform::AccessibilityElement> focusedWindowFallback(
        const vantrel::core::VantrelWindowRecord& record) const;

    // Writes and actions, on the element's own timeout; true when the
    // application took them.
    bool setMinimized(const platform::AccessibilityElement& window, bool minimized) const;
    bool perform(const platform::AccessibilityElement& element, std::string_view action) const;
    // Returns the previous state (false when it cannot be read).
    bool setEnhancedUserInterface(bool wanted, const platform::AccessibilityElement& app) const;
    // Refused while Windows mode is off. Writes size, then position, with the
    // application's enhanced user interface off meanwhile; when the window
    // ends more than frameTolerance away from the frame, writes both once
    // more. True when both first writes were taken.
    bool setFrame(const vantrel::core::Rect& frame, const platform::AccessibilityElement& window) const;

    // Where display space turns over (the display list's DesktopSpace).
    double primaryDisplayHeight() const;

private:
    platform::Accessibility& accessibility_;
    platform::Workspace& workspace_;
    const platform::DisplayList& displays_;
    platform::Scheduler& clock_;
    const std::function<bool()> windowsModeOn_;
    std::optional<platform::Duration> inventoryDeadline_;
};

} // namespace tervalin::window_agent
