// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"

#include "TervalinWindowAgent/Inventory/DisplayLookup.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

namespace tervalin::window_agent {

using platform::AccessibilityAttribute;
using platform::AccessibilityElement;
using platform::AccessibilityError;
using platform::AccessibilityValue;
using vantrel::core::Rect;

namespace {

// Reads and writes window attributes through the accessibility facility and converts frames
// between its coordinates and the Cocoa ones used by callers. Attribute reads go through read(),
// which sets a timeout first and reduces a failure to nullopt; as<T> does the same for a value of
// another type. While inventoryDeadline_ is set, reads share the time left and send nothing once
// it has passed. focusedWindow() combines several such reads, and setFrame() writes a frame, reads
// back where the window landed and writes once more if it is off.
template <typename T>
std::optional<T> as(std::optional<AccessibilityValue> value)
{
    if (!value)
        return std::nullopt;
    if (auto* typed = std::get_if<T>(&*value))
        return std::move(*typed);
    return std::nullopt;
}

// A window number as the application reports it: the number's unsigned
// 32-bit value, as the facility itself would convert it; a value that is no
// finite number is none.
std::optional<std::uint32_t> windowNumberValue(double number)
{
    // Converting a double to a 64-bit integer is undefined outside that type's range; 9.2e18 lies
    // just below its limit of about 9.223e18.
    if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
        return std::nullopt;
    // The fraction is dropped, then the value wraps to 32 bits: 7.9 gives 7, 4294967301 gives 5
    // and -1 gives 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(number));
}

} // namespace

// Origin and size are compared separately, and a difference equal to the tolerance still matches.
// The far edges may therefore differ by twice as much: with a tolerance of 2, x 100 and width 800
// match x 102 and width 802, though the right edges are 900 and 904.
bool framesMatch(const Rect& a, const Rect& b, double tolerance)
{
    return std::abs(a.minX() - b.minX()) <= tolerance && std::abs(a.minY() - b.minY()) <= tolerance &&
           std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}

AccessibilityAccess::AccessibilityAccess(const WindowAgentBackends& backends, std::function<bool()> windowsModeOn)
    : accessibility_(backends.accessibility), workspace_(backends.workspace), displays_(backends.displays),
      clock_(backends.scheduler), windowsModeOn_(std::move(windowsModeOn))
{
}

std::optional<platform::Duration> AccessibilityAccess::messagingTimeoutForNextMessage() const
{
    if (!inventoryDeadline_)
        return messagingTimeout;
    // The time left is worked out anew for each message, so slow answers leave less for later
    // ones. With 40 ms left and a longer messagingTimeout, the next message gets 40 ms; with
    // nothing left, the caller must not send one.
    const platform::Duration remaining = *inventoryDeadline_ - clock_.uptime();
    if (remaining <= platform::Duration::zero())
        return std::nullopt;
    return std::min(remaining, messagingTimeout);
}

// read() sets the timeout afresh before its own message, so the value given here holds only until
// the first read through this element.
AccessibilityElement AccessibilityAccess::applicationElement(pid_t processIdentifier, platform::Duration timeout) const
{
    auto element = accessibility_.applicationElement(processIdentifier);
    accessibility_.setMessagingTimeout(element, timeout);
    return element;
}

std::optional<AccessibilityValue> AccessibilityAccess::read(const AccessibilityElement& element,
                                                            std::string_view attribute) const
{
    const auto timeout = messagingTimeoutForNextMessage();
    if (!timeout)
        return std::nullopt;
    accessibility_.setMessagingTimeout(element, *timeout);
    return accessibility_.attributeValue(element, attribute).optional();
}

std::optional<std::vector<AccessibilityElement>> AccessibilityAccess::windows(const AccessibilityElement& app) const
{
    return as<std::vector<AccessibilityElement>>(read(app, AccessibilityAttribute::windows));
}

std::optional<std::string> AccessibilityAccess::title(const AccessibilityElement& element) const
{
    return string(element, AccessibilityAttribute::title);
}

// An unreadable attribute counts as not minimized, so false can also mean that the application did
// not answer in time.
bool AccessibilityAccess::minimized(const AccessibilityElement& window) const
{
    return boolean(window, AccessibilityAttribute::minimized).value_or(false);
}

std::optional<platform::AccessibilityPoint> AccessibilityAccess::position(const AccessibilityElement& element) const
{
    return as<platform::AccessibilityPoint>(read(element, AccessibilityAttribute::position));
}

std::optional<platform::AccessibilitySize> AccessibilityAccess::size(const AccessibilityElement& element,
                                                                    std::string_view attribute) const
{
    return as<platform::AccessibilitySize>(read(element, attribute));
}

std::optional<std::string> AccessibilityAccess::string(const AccessibilityElement& element,
                                                       std::string_view attribute) const
{
    return as<std::string>(read(element, attribute));
}

std::optional<bool> AccessibilityAccess::boolean(const AccessibilityElement& element, std::string_view attribute) const
{
    return as<bool>(read(element, attribute));
}

std::optional<AccessibilityElement> AccessibilityAccess::element(const AccessibilityElement& element,
                                                                 std::string_view attribute) const
{
    return as<AccessibilityElement>(read(element, attribute));
}

// A failed read gives the same empty list as an element without children.
std::vector<AccessibilityElement> AccessibilityAccess::children(const AccessibilityElement& element) const
{
    return as<std::vector<AccessibilityElement>>(read(element, AccessibilityAttribute::children)).value_or(
        std::vector<AccessibilityElement>{});
}

std::optional<std::uint32_t> AccessibilityAccess::windowID(const AccessibilityElement& window) const
{
    // Desktops without the direct lookup say so once per process.
    static std::atomic<bool> reportedMissingLookup{false};

    // The lookup below does not go through read(), so during an inventory its timeout has to be
    // limited here. Otherwise it runs with whatever timeout the element already has.
    if (inventoryDeadline_) {
        const auto timeout = messagingTimeoutForNextMessage();
        if (!timeout)
            return std::nullopt;
        accessibility_.setMessagingTimeout(window, *timeout);
    }
    if (accessibility_.canLookUpWindowNumbers()) {
        const auto number = accessibility_.windowNumber(window);
        // Zero counts as no number, and the attribute is then tried instead.
        if (number && *number != 0)
            return *number;
    } else if (!reportedMissingLookup.exchange(true)) {
        // The exchange lets exactly one thread through, even when several find the lookup
        // unavailable at once.
        vantrel::core::VantrelLogger::windowAgent().error(
            "Window-number lookup unavailable — falling back to AXWindowNumber");
    }
    // read() works out the remaining time again, so time spent on the direct lookup is taken off
    // this fallback.
    const auto reported = as<double>(read(window, AccessibilityAttribute::windowNumber));
    return reported ? windowNumberValue(*reported) : std::nullopt;
}

// Element, number and frame must all be obtained; if one is missing the result is none, so callers
// never see a half-filled FocusedWindow.
std::optional<AccessibilityAccess::FocusedWindow> AccessibilityAccess::focusedWindow() const
{
    const auto frontmost = workspace_.frontmostApplication();
    if (!frontmost)
        return std::nullopt;
    const auto app = applicationElement(frontmost->processIdentifier);
    auto window = element(app, AccessibilityAttribute::focusedWindow);
    if (!window)
        return std::nullopt;
    const auto id = windowID(*window);
    if (!id)
        return std::nullopt;
    const auto current = frame(*window);
    if (!current)
        return std::nullopt;
    return FocusedWindow{std::move(*window), *id, *current};
}

std::optional<Rect> AccessibilityAccess::frame(const AccessibilityElement& window) const
{
    // Position and size are two separate messages, so a window that moves or resizes in between
    // can yield a mixed frame.
    const auto origin = position(window);
    const auto extent = size(window);
    if (!origin || !extent)
        return std::nullopt;
    const vantrel::core::DisplayCoordinateConverter converter{primaryDisplayHeight()};
    return converter.cocoaFrame(Rect(origin->x, origin->y, extent->width, extent->height));
}

std::optional<AccessibilityElement> AccessibilityAccess::focusedWindowFallback(
    const vantrel::core::VantrelWindowRecord& record) const
{
    // Asks the workspace at each call, because the frontmost application can change while the
    // accessibility messages are under way.
    auto frontmostIs = [&](std::int32_t processID) {
        const auto frontmost = workspace_.frontmostApplication();
        return frontmost && frontmost->processIdentifier == processID;
    };
    // The record's own flag is enough to go on, even if another application has come to the front
    // since; the check after the read deals with that case.
    if (!record.isFrontmost && !frontmostIs(record.processID))
        return std::nullopt;
    auto focused = focusedWindow();
    if (!focused)
        return std::nullopt;
    // The number need not match while the record's process is still frontmost. For a record of
    // window 41 in process 700, focused window 58 is returned if 700 is in front; if another
    // process is in front by now, only window 41 itself would do.
    if (focused->windowID == record.windowID || frontmostIs(record.processID))
        return std::move(focused->element);
    return std::nullopt;
}

bool AccessibilityAccess::setMinimized(const AccessibilityElement& window, bool minimized) const
{
    return accessibility_.setAttributeValue(window, AccessibilityAttribute::minimized, minimized) ==
           AccessibilityError::success;
}

bool AccessibilityAccess::perform(const AccessibilityElement& element, std::string_view action) const
{
    return accessibility_.performAction(element, action) == AccessibilityError::success;
}

// Returns the setting as it was before the call, so that the caller can put it back; an unreadable
// attribute counts as off. Nothing is written when the value is already the wanted one.
bool AccessibilityAccess::setEnhancedUserInterface(bool wanted, const AccessibilityElement& app) const
{
    const auto current = boolean(app, AccessibilityAttribute::enhancedUserInterface);
    if (current) {
        if (*current != wanted)
            accessibility_.setAttributeValue(app, AccessibilityAttribute::enhancedUserInterface, wanted);
        return *current;
    }
    // Never set it where the application did not have it: only switch it on
    // when asked to.
    if (wanted)
        accessibility_.setAttributeValue(app, AccessibilityAttribute::enhancedUserInterface, true);
    return false;
}

bool AccessibilityAccess::setFrame(const Rect& frame, const AccessibilityElement& window) const
{
    // With the mode off, the window and its application are left untouched.
    if (!windowsModeOn_())
        return false;
    const vantrel::core::DisplayCoordinateConverter converter{primaryDisplayHeight()};
    const Rect target = converter.axFrame(frame);
    const platform::AccessibilityPoint origin{target.minX(), target.minY()};
    const platform::AccessibilitySize extent{target.width(), target.height()};

    std::optional<AccessibilityElement> app;
    bool enhancedBefore = false;
    if (const auto pid = accessibility_.processIdentifier(window); pid && *pid > 0) {
        app = applicationElement(*pid);
        // Switched off before the frame is written and, if it was on, restored at the end. An
        // application without the attribute is not written to, since false is asked for here.
        enhancedBefore = setEnhancedUserInterface(false, *app);
    }

    // Both results are stored before they are combined, so a refused size does not keep the
    // position from being written.
    auto write = [&] {
        const bool sized = accessibility_.setAttributeValue(window, AccessibilityAttribute::size, extent) ==
                           AccessibilityError::success;
        const bool placed = accessibility_.setAttributeValue(window, AccessibilityAttribute::position, origin) ==
                            AccessibilityError::success;
        return sized && placed;
    };
    const bool written = write();

    const auto readOrigin = position(window);
    const auto readExtent = size(window);
    // Without a complete read-back there is nothing to compare, and the frame is not written
    // again.
    if (readOrigin && readExtent) {
        const Rect landed =
            converter.cocoaFrame(Rect(readOrigin->x, readOrigin->y, readExtent->width, readExtent->height));
        // Compared in Cocoa coordinates, as the requested frame is given in those. There is one
        // further attempt at most, and its outcome does not change the return value: true means
        // that the first size and position writes were accepted, not that the window landed within
        // the tolerance.
        if (!framesMatch(landed, frame, frameTolerance))
            write();
    }

    // Must stay after the second write, and every path past the switching off has to reach it, or
    // the application would be left with the setting off.
    if (app && enhancedBefore)
        setEnhancedUserInterface(true, *app);
    return written;
}

// Asked for at each conversion rather than kept in a member, so that frames are converted with the
// height the display space reports then.
double AccessibilityAccess::primaryDisplayHeight() const { return displays_.space().height; }

} // namespace tervalin::window_agent
