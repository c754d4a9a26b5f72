// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/AccessibilityError.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Called with the element a notification is about and the notification's
// name (see AccessibilityNotification).
using AccessibilityNotificationHandler =
    std::function<void(const AccessibilityElement& element, const std::string& notification)>;

// One program's interest in what one application announces about its
// elements (windows moved, resized, the focus moving to another window).
// Made by Accessibility::createObserver for that application; it delivers on
// the queue it was made with, in the order the application announced. Ends
// when destroyed: from then on nothing more is delivered, not even a call
// already waiting on the queue. Every member may be called from any thread.
class AccessibilityObserver {
public:
    virtual ~AccessibilityObserver() = default;

    // Asks for `notification` about `element` and about everything inside
    // it (an application's element covers all its windows). The element must
    // belong to the observer's application (illegalArgument otherwise); the
    // request waits and fails like a query on the element (cannotComplete
    // when the application does not answer in time, invalidElement once it
    // is gone). Asking twice for the same thing is harmless.
    virtual AccessibilityError addNotification(const AccessibilityElement& element,
                                               std::string_view notification) = 0;
    virtual AccessibilityError removeNotification(const AccessibilityElement& element,
                                                  std::string_view notification) = 0;
};

} // namespace platform
