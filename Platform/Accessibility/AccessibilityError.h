// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// How an Accessibility request ended. The cases are the ones the system's
// facility reports, so a caller can tell "this element has no such value"
// from "the application did not answer in time" and leave the user's input
// alone when a question cannot be decided.
enum class AccessibilityError {
    success,
    // Something went wrong that fits no other case.
    failure,
    // The request itself was malformed: a negative timeout, a hit test on an
    // element that is neither the system-wide element nor an application.
    illegalArgument,
    // The element no longer exists (its window closed, its view went away).
    invalidElement,
    // The application did not answer within the messaging timeout, or there
    // is no application to ask.
    cannotComplete,
    // The element does not have the attribute at all.
    attributeUnsupported,
    // The element has the attribute, but it holds no value now, or a hit
    // test found nothing at the point.
    noValue,
    // This process is not trusted for Accessibility.
    apiDisabled,
    // The element does not perform the action at all.
    actionUnsupported,
};

} // namespace platform
