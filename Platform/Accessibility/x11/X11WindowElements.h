// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AccessibilityResult.h"
#include "Platform/Accessibility/AccessibilityValue.h"
#include "Platform/Accessibility/x11/X11AccessibilityElement.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/Desktop/x11/X11WindowRequests.h"

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

// Client windows and their close buttons as Accessibility elements, over
// EWMH and ICCCM. A window's position and size are its frame's, decorations
// included, in root coordinates (the global display coordinates of X11).
// Writes go to the window manager, which carries them out in its own time:
// each waits, up to the element's timeout, until the window shows the
// change, so that a read right after it sees where the window ended up (a
// window manager may adjust a frame, to the window's size limits or resize
// steps, say; then the write waits until the frame stops changing).
class X11WindowElements {
public:
    explicit X11WindowElements(std::shared_ptr<X11WindowRequests> requests);

    // "AXRole", "AXSubrole", "AXTitle", "AXPosition", "AXSize",
    // "AXMinimized", "AXMinSize", "AXMaxSize" (frame sizes, from the
    // application's limits of its client area), "AXWindowNumber",
    // "AXCloseButton", "AXParent" of a window; "AXRole", "AXSubrole",
    // "AXWindow", "AXParent" of a close button.
    // A read takes the window from the element's snapshot when it has one.
    AccessibilityResult<AccessibilityValue> attribute(X11AccessibilityElement& element,
                                                      std::string_view attribute) const;
    // "AXPosition", "AXSize" and "AXMinimized" of a window.
    AccessibilityError setAttribute(X11AccessibilityElement& element, std::string_view attribute,
                                    const AccessibilityValue& value, Duration timeout) const;
    // "AXRaise" of a window, "AXPress" of a close button.
    AccessibilityError perform(X11AccessibilityElement& element, std::string_view action,
                               Duration timeout) const;

    // What the reader tells of the window now; nothing when it is gone.
    std::optional<X11ClientWindow> read(xcb_window_t window, std::uint32_t fields) const
    {
        return reader_.read(window, fields);
    }

private:
    AccessibilityError writeFrame(const X11ClientWindow& window, std::optional<AccessibilityPoint> origin,
                                  std::optional<AccessibilitySize> size, Duration timeout) const;

    const std::shared_ptr<X11WindowRequests> requests_;
    const X11ClientReader reader_;
};

} // namespace platform
