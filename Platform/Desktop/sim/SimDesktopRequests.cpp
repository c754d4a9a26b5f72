// SPDX-License-Identifier: GPL-3.0-or-later
// How the simulated applications answer what a program asks of them through
// Accessibility: the window writes and actions that change the desktop.

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Desktop/sim/SimDesktop.h"

#include <cmath>
#include <variant>

namespace platform {

namespace {

// Windows lie on whole points, as X11's lie on whole pixels: a frame asked
// for between them lands on the nearest.
double wholePoints(double value) { return std::round(value); }

} // namespace

std::optional<AccessibilityError> SimDesktop::attributeWritten(const AccessibilityElement& element,
                                                               std::string_view attribute,
                                                               const AccessibilityValue& value)
{
    std::lock_guard lock(mutex_);
    Window* target = windowWithElement(element);
    if (!target)
        return std::nullopt;

    if (attribute == AccessibilityAttribute::minimized) {
        const auto* minimized = std::get_if<bool>(&value);
        if (!minimized)
            return AccessibilityError::illegalArgument;
        minimizeLocked(*target, *minimized);
        // Restored, as a pager restores a window: its application comes to
        // the front with it.
        if (!*minimized)
            activateLocked(applicationEntry(target->processIdentifier));
        return AccessibilityError::success;
    }

    const bool isPosition = attribute == AccessibilityAttribute::position;
    if (!isPosition && attribute != AccessibilityAttribute::size)
        return std::nullopt;
    const auto* point = std::get_if<AccessibilityPoint>(&value);
    const auto* size = std::get_if<AccessibilitySize>(&value);
    if (isPosition ? point == nullptr : size == nullptr)
        return AccessibilityError::illegalArgument;
    switch (target->frameWrites) {
    case SimFrameWrites::refused: return AccessibilityError::cannotComplete;
    case SimFrameWrites::ignored: return AccessibilityError::success;
    case SimFrameWrites::accepted: break;
    }
    AccessibilityFrame frame = target->frame;
    if (isPosition)
        frame.origin = {wholePoints(point->x), wholePoints(point->y)};
    else
        frame.size = {wholePoints(size->width), wholePoints(size->height)};
    moveLocked(*target, frame);
    return AccessibilityError::success;
}

std::optional<AccessibilityError> SimDesktop::actionPerformed(const AccessibilityElement& element,
                                                              std::string_view action)
{
    std::lock_guard lock(mutex_);
    if (action != AccessibilityAction::raise && action != AccessibilityAction::press)
        return std::nullopt;
    if (Window* target = windowWithElement(element)) {
        if (action != AccessibilityAction::raise)
            return std::nullopt;
        // Raising a window activates it, and so its application; a
        // minimised one comes back first.
        if (target->minimized)
            minimizeLocked(*target, false);
        raiseLocked(*target);
        activateLocked(applicationEntry(target->processIdentifier));
        return AccessibilityError::success;
    }
    if (action != AccessibilityAction::press)
        return std::nullopt;
    for (const auto& [number, window] : windows_) {
        if (window.closeButton == element) {
            closeLocked(number);
            return AccessibilityError::success;
        }
    }
    if (MenuEntry* entry = menuEntryWithElement(element))
        return menuPressed(*entry);
    return std::nullopt;
}

} // namespace platform
