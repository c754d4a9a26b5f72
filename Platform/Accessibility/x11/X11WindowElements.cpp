// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/x11/X11WindowElements.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace platform {

namespace {

using Attribute = AccessibilityAttribute;
using Kind = X11AccessibilityElement::Kind;

// Kinds without a case of their own answer unknown. The kind counts only when the read asked for
// it, which fieldsFor does for the subrole alone.
std::string_view subroleOf(X11WindowKind kind)
{
    switch (kind) {
    case X11WindowKind::dialog: return AccessibilitySubrole::dialog;
    case X11WindowKind::utility:
    case X11WindowKind::toolbar: return AccessibilitySubrole::floatingWindow;
    case X11WindowKind::normal: return AccessibilitySubrole::standardWindow;
    default: return AccessibilitySubrole::unknown;
    }
}

// Halves round away from zero, so 10.5 becomes 11 and -10.5 becomes -11, left of or above the root
// origin too.
std::int32_t rounded(double value) { return static_cast<std::int32_t>(std::lround(value)); }

// What a read of the attribute needs of the window: one round trip either
// way, but fewer answers to wait for.
std::uint32_t fieldsFor(std::string_view attribute)
{
    if (attribute == Attribute::subrole)
        return X11ClientFields::kind;
    if (attribute == Attribute::title)
        return X11ClientFields::title;
    if (attribute == Attribute::position || attribute == Attribute::size)
        return X11ClientFields::frame;
    if (attribute == Attribute::minimized)
        return X11ClientFields::state;
    if (attribute == Attribute::closeButton)
        return X11ClientFields::closable;
    // The limits are the client area's, and the answer adds the decorations to them, so the frame
    // is read along with the limits.
    if (attribute == Attribute::minimumSize || attribute == Attribute::maximumSize)
        return X11ClientFields::sizeLimits | X11ClientFields::frame;
    // Role, window number, parent and unknown names need no field. The read is still made, and its
    // failure is how a vanished window is noticed.
    return 0;
}

// One read serves every branch of setAttribute: the frame to start from, the state to compare
// with, and the limits that writeFrame expects the window manager to apply.
constexpr std::uint32_t frameFields = X11ClientFields::frame | X11ClientFields::state | X11ClientFields::sizeLimits;

// The frame the window manager makes of one asked for: the client area
// within its application's limits, the decorations around it as they are.
X11WindowRect withinSizeLimits(const X11ClientWindow& window, X11WindowRect frame)
{
    // With borders of 1 left and right, 20 above and 1 below, across is 2 and down is 21. A
    // 150x300 frame asked of a window whose minimum is 200x100 leaves 148x279 for the client,
    // which becomes 200x279, and so a frame of 202x300.
    const auto across = static_cast<std::int32_t>(window.extents.left + window.extents.right);
    const auto down = static_cast<std::int32_t>(window.extents.top + window.extents.bottom);
    // A frame smaller than its decorations would leave a client area of zero or less, and an X
    // window is at least one pixel each way.
    auto width = std::max(1, frame.width - across);
    auto height = std::max(1, frame.height - down);
    if (window.minimumSize) {
        width = std::max(width, window.minimumSize->width);
        height = std::max(height, window.minimumSize->height);
    }
    // Applied after the minimum, so the maximum wins should the two contradict each other.
    if (window.maximumSize) {
        width = std::min(width, window.maximumSize->width);
        height = std::min(height, window.maximumSize->height);
    }
    frame.width = width + across;
    frame.height = height + down;
    return frame;
}

} // namespace

// The reader takes its connection from the member requests_, as the parameter has been moved from
// by then. So requests_ must stay declared before reader_, and the pointer passed in must not be
// null.
X11WindowElements::X11WindowElements(std::shared_ptr<X11WindowRequests> requests)
    : requests_(std::move(requests)), reader_(requests_->clients()->connection())
{
}

AccessibilityResult<AccessibilityValue> X11WindowElements::attribute(X11AccessibilityElement& element,
                                                                     std::string_view attribute) const
{
    // A close button is answered from the element's own kind, process and window, so it asks for
    // no fields. Its window must still be found: the button of a window that has gone is an
    // invalid element.
    const bool closeButton = element.kind() == Kind::closeButton;
    const auto fields = closeButton ? 0 : fieldsFor(attribute);
    auto window = element.snapshot(fields);
    // Without a snapshot that serves these fields, the X server is asked now.
    if (!window)
        window = reader_.read(element.window(), fields);
    if (!window)
        return AccessibilityError::invalidElement;
    const pid_t pid = element.processIdentifier();
    // Must return before the window's attributes below, which share names with the button's: its
    // role would otherwise come out as that of a window.
    if (closeButton) {
        if (attribute == Attribute::role)
            return AccessibilityValue(std::string(AccessibilityRole::button));
        if (attribute == Attribute::subrole)
            return AccessibilityValue(std::string(AccessibilitySubrole::closeButton));
        if (attribute == Attribute::window || attribute == Attribute::parent)
            return AccessibilityValue(X11AccessibilityElement::make(Kind::window, pid, element.window()));
        return AccessibilityError::attributeUnsupported;
    }

    if (attribute == Attribute::role)
        return AccessibilityValue(std::string(AccessibilityRole::window));
    if (attribute == Attribute::subrole)
        return AccessibilityValue(std::string(subroleOf(window->kind)));
    if (attribute == Attribute::title) {
        // A window without a title has no value, which differs from a title that is present but
        // empty.
        if (!window->title)
            return AccessibilityError::noValue;
        return AccessibilityValue(*window->title);
    }
    const auto frame = window->frame();
    if (attribute == Attribute::position)
        return AccessibilityValue(AccessibilityPoint{static_cast<double>(frame.x), static_cast<double>(frame.y)});
    if (attribute == Attribute::size)
        return AccessibilityValue(
            AccessibilitySize{static_cast<double>(frame.width), static_cast<double>(frame.height)});
    if (attribute == Attribute::minimized)
        return AccessibilityValue(window->hidden);
    if (attribute == Attribute::minimumSize || attribute == Attribute::maximumSize) {
        // The application limits its client area; the frame adds the
        // decorations to it.
        const auto& limit = attribute == Attribute::minimumSize ? window->minimumSize : window->maximumSize;
        // A window without this limit is reported as lacking the attribute, not as having a limit
        // of zero.
        if (!limit)
            return AccessibilityError::attributeUnsupported;
        const auto& extents = window->extents;
        // The reverse of the subtraction in withinSizeLimits: a client minimum of 300 between
        // borders of 4 and 4 reads as a frame minimum of 308, a width that can be written back as
        // it is.
        const auto width = limit->width + static_cast<std::int32_t>(extents.left + extents.right);
        const auto height = limit->height + static_cast<std::int32_t>(extents.top + extents.bottom);
        return AccessibilityValue(AccessibilitySize{static_cast<double>(width), static_cast<double>(height)});
    }
    // A double holds every 32-bit window id exactly, so the number can be turned back into the id.
    if (attribute == Attribute::windowNumber)
        return AccessibilityValue(static_cast<double>(window->id));
    if (attribute == Attribute::closeButton) {
        if (window->closable == false)
            return AccessibilityError::noValue;
        // The button element carries the id of the window it belongs to, which is how perform
        // later knows what to close.
        return AccessibilityValue(X11AccessibilityElement::make(Kind::closeButton, pid, window->id));
    }
    if (attribute == Attribute::parent) {
        // Without a process id there is no application element to name as the parent.
        if (pid <= 0)
            return AccessibilityError::noValue;
        return AccessibilityValue(X11AccessibilityElement::make(Kind::application, pid));
    }
    return AccessibilityError::attributeUnsupported;
}

AccessibilityError X11WindowElements::setAttribute(X11AccessibilityElement& element, std::string_view attribute,
                                                   const AccessibilityValue& value, Duration timeout) const
{
    if (element.kind() != Kind::window)
        return AccessibilityError::attributeUnsupported;
    // Dropped before anything is written, so that a later read through this element shows the
    // result of the write and not the window as it was before.
    element.dropSnapshot();
    const auto window = reader_.read(element.window(), frameFields);
    if (!window)
        return AccessibilityError::invalidElement;
    if (attribute == Attribute::position) {
        // The value must hold exactly this type: a size given for the position is an illegal
        // argument, not converted.
        const auto* origin = std::get_if<AccessibilityPoint>(&value);
        if (origin == nullptr)
            return AccessibilityError::illegalArgument;
        return writeFrame(*window, *origin, std::nullopt, timeout);
    }
    if (attribute == Attribute::size) {
        const auto* size = std::get_if<AccessibilitySize>(&value);
        if (size == nullptr)
            return AccessibilityError::illegalArgument;
        return writeFrame(*window, std::nullopt, *size, timeout);
    }
    if (attribute == Attribute::minimized) {
        const auto* minimized = std::get_if<bool>(&value);
        if (minimized == nullptr)
            return AccessibilityError::illegalArgument;
        // Nothing is sent when the state is already right. Setting minimized to false on a window
        // that is showing therefore does not activate it or take the focus from another.
        if (*minimized == window->hidden)
            return AccessibilityError::success;
        // Restoring a window is activating it, as a pager does.
        const bool sent = *minimized ? requests_->minimize(window->id) : requests_->activate(window->id);
        if (!sent)
            return AccessibilityError::cannotComplete;
        // Restored, it has the focus as well.
        X11WindowRequests::waitUntil(
            [&] {
                // A window that disappears ends the wait. Minimizing is complete once the window
                // is hidden, while restoring also needs it to be the active one.
                const auto now = reader_.read(window->id, X11ClientFields::state);
                return !now || (now->hidden == *minimized &&
                                (*minimized || requests_->clients()->activeWindow() == window->id));
            },
            timeout);
        // Success means the request was sent. It is returned as well when the timeout ran out
        // before the window showed the change.
        return AccessibilityError::success;
    }
    return AccessibilityError::attributeUnsupported;
}

AccessibilityError X11WindowElements::writeFrame(const X11ClientWindow& window,
                                                 std::optional<AccessibilityPoint> origin,
                                                 std::optional<AccessibilitySize> size, Duration timeout) const
{
    const auto before = window.frame();
    // Starts from the current frame, so the half that was not asked for, origin or size, keeps its
    // present values in the request and in the comparison below.
    X11WindowRect target = before;
    if (origin) {
        target.x = rounded(origin->x);
        target.y = rounded(origin->y);
    }
    if (size) {
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // sizes.
        if (!(size->width > 0) || !(size->height > 0))
            return AccessibilityError::illegalArgument;
        target.width = rounded(size->width);
        target.height = rounded(size->height);
    }
    // A new size keeps the top-left corner where it is, which the request
    // then names: left to itself, openbox moves a window it resizes by its
    // decorations.
    if (!requests_->moveResize(window, target, true, size.has_value()))
        return AccessibilityError::cannotComplete;

    // Done when the frame is where it was asked to be, as far as the window's
    // size limits let it; else once the part asked for has changed and then
    // stopped changing (the window manager adjusted it in a way of its own).
    // A window manager carries a request out in steps, one of which a slow
    // one may hold for a while: never the end while the asked part has not
    // moved.
    const auto expected = size ? withinSizeLimits(window, target) : target;
    // Empty at first, so the first reading never counts as a repetition.
    std::optional<X11WindowRect> last;
    int unchanged = 0;
    X11WindowRequests::waitUntil(
        [&] {
            const auto now = reader_.read(window.id, X11ClientFields::frame);
            if (!now)
                return true;
            const auto frame = now->frame();
            const bool positioned = frame.x == expected.x && frame.y == expected.y;
            const bool sized = frame.width == expected.width && frame.height == expected.height;
            // Also ends the wait at the first reading when the frame asked for is the one the
            // window already has, where waiting for a change would use up the timeout.
            if (positioned && sized)
                return true;
            const bool moved = frame.x != before.x || frame.y != before.y;
            const bool resized = frame.width != before.width || frame.height != before.height;
            // Counts repeats in a row, and any difference starts again at 0. If a width of 640 is
            // to become 805 but the window manager settles on 800, the readings 640, 800, 800,
            // 800, 800 give 0, 0, 1, 2, 3, and the last one ends the wait.
            unchanged = frame == last ? unchanged + 1 : 0;
            last = frame;
            return (size ? resized : moved) && unchanged >= 3;
        },
        timeout);
    return AccessibilityError::success;
}

AccessibilityError X11WindowElements::perform(X11AccessibilityElement& element, std::string_view action,
                                              Duration timeout) const
{
    element.dropSnapshot();
    // No fields are needed: the read only establishes that the window still exists.
    const auto window = reader_.read(element.window(), 0);
    if (!window)
        return AccessibilityError::invalidElement;
    if (element.kind() == Kind::closeButton) {
        if (action != AccessibilityAction::press)
            return AccessibilityError::actionUnsupported;
        // Closing is asked for and not waited for; the timeout plays no part here.
        return requests_->close(window->id) ? AccessibilityError::success : AccessibilityError::cannotComplete;
    }
    if (action != AccessibilityAction::raise)
        return AccessibilityError::actionUnsupported;
    // Raised means restored and focused.
    return requests_->activateAndWait(window->id, reader_, timeout) ? AccessibilityError::success
                                                                    : AccessibilityError::cannotComplete;
}

} // namespace platform
