// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AccessibilityObserver.h"
#include "Platform/Accessibility/AccessibilityResult.h"
#include "Platform/Accessibility/AccessibilityValue.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include <sys/types.h>

namespace platform {

// Other applications' user interface as the Accessibility facility shows it:
// a tree of elements per application, each with named attributes.
//
// A query is a message to the application that owns the element and blocks
// the calling thread until that application answers or the messaging
// timeout passes; then it reports AccessibilityError::cannotComplete. Every
// query reports AccessibilityError::apiDisabled while this process is not
// trusted for Accessibility. Every member may be called from any thread.
class Accessibility {
public:
    // The timeout of every handle until a program sets another one.
    static constexpr Duration defaultMessagingTimeout = seconds(6.0);

    virtual ~Accessibility() = default;

    // The element that stands for the desktop as a whole: hit tests across
    // every application, the application and element in focus, and the
    // global messaging timeout.
    virtual AccessibilityElement systemWideElement() = 0;
    // The element of the application with this process identifier, made
    // whether or not such a process runs; queries on it tell
    // (AccessibilityError::cannotComplete when there is none).
    virtual AccessibilityElement applicationElement(pid_t processIdentifier) = 0;

    // How long queries on this handle wait for an answer. On the
    // system-wide element it sets the global timeout, which every handle
    // without a timeout of its own follows; zero there restores
    // defaultMessagingTimeout, and zero on another handle makes it follow the
    // global timeout again. A handle obtained from a query (a parent, a
    // child, a hit) starts without a timeout of its own. A negative timeout
    // is AccessibilityError::illegalArgument.
    virtual AccessibilityError setMessagingTimeout(const AccessibilityElement& element, Duration timeout) = 0;

    // The deepest element at the point (global display coordinates, origin
    // top left, as 32-bit floats): on the system-wide element, in whichever
    // application's window or other top-level element lies in front there;
    // on an application's element, among that application's elements only.
    // AccessibilityError::noValue when nothing is there; any other element
    // as the root is AccessibilityError::illegalArgument.
    virtual AccessibilityResult<AccessibilityElement> elementAtPosition(
        const AccessibilityElement& root, float x, float y) = 0;

    // The process the element belongs to. Answered from the handle itself,
    // without asking the application, so it neither waits nor needs the
    // element to exist any more.
    virtual AccessibilityResult<pid_t> processIdentifier(const AccessibilityElement& element) = 0;

    // One attribute's current value (see AccessibilityAttribute).
    virtual AccessibilityResult<AccessibilityValue> attributeValue(
        const AccessibilityElement& element, std::string_view attribute) = 0;

    // Asks the application to change an attribute (a window's "AXPosition",
    // "AXSize" or "AXMinimized"). Success says the application took the
    // request, not that the value is now what was asked: an application may
    // adjust it, so careful writers read it back. attributeUnsupported when
    // the attribute cannot be written.
    virtual AccessibilityError setAttributeValue(const AccessibilityElement& element, std::string_view attribute,
                                                 const AccessibilityValue& value) = 0;

    // Asks the element to perform an action (see AccessibilityAction);
    // actionUnsupported when it has no such action.
    virtual AccessibilityError performAction(const AccessibilityElement& element, std::string_view action) = 0;

    // Whether windowNumber() can be asked at all on this desktop. Where it
    // cannot, a window's number is only what its application reports as
    // "AXWindowNumber".
    virtual bool canLookUpWindowNumbers() const = 0;
    // The window server's number of a window element, found without asking
    // the application; 0 when the server knows the element but not as a
    // window of its list. Waits like a query on the element.
    virtual AccessibilityResult<std::uint32_t> windowNumber(const AccessibilityElement& window) = 0;

    // An observer of the application with this process identifier, whose
    // notifications reach `handler` on `queue` once it has asked for them.
    // apiDisabled while this process is not trusted; illegalArgument for a
    // process identifier that is not positive; cannotComplete when no such
    // application runs.
    virtual AccessibilityResult<std::shared_ptr<AccessibilityObserver>> createObserver(
        pid_t processIdentifier, std::shared_ptr<Queue> queue, AccessibilityNotificationHandler handler) = 0;
};

} // namespace platform
