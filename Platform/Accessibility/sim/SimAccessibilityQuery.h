// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <string>

namespace platform {

enum class SimAccessibilityOperation {
    attributeValue,
    elementAtPosition,
    processIdentifier,
    setAttributeValue,
    performAction,
    windowNumber,
    // An observer asking for a notification about the element, or no longer.
    addNotification,
    removeNotification,
};

// One query a program made of the simulated Accessibility tree, and what it
// cost the caller: `timeout` is the messaging timeout in force for it and
// `waited` how long the calling thread was held (the application's answer
// time, or the timeout when the application was slower).
struct SimAccessibilityQuery {
    SimAccessibilityOperation operation = SimAccessibilityOperation::attributeValue;
    // The element asked: the root of a hit test.
    AccessibilityElement element;
    // The attribute read or written, the action performed or the
    // notification asked for; empty for the other operations.
    std::string attribute;
    AccessibilityError outcome = AccessibilityError::success;
    Duration timeout{};
    Duration waited{};

    bool operator==(const SimAccessibilityQuery&) const = default;
};

} // namespace platform
