// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/sim/SimAccessibilityObservers.h"
#include "Platform/Accessibility/sim/SimAccessibilityQuery.h"
#include "Platform/Accessibility/sim/SimAccessibilityTree.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/Workspace.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What an application does when a program writes one of its attributes or
// asks one of its elements for an action: the error to report, or nothing to
// leave it to the tree (see SimAccessibility). Called without the tree's
// lock, so it may edit the tree.
using SimAttributeWriteHandler = std::function<std::optional<AccessibilityError>(
    const AccessibilityElement& element, std::string_view attribute, const AccessibilityValue& value)>;
using SimActionHandler =
    std::function<std::optional<AccessibilityError>(const AccessibilityElement& element, std::string_view action)>;

// The Accessibility trees of a simulated desktop, for tests and the demo
// desktop. A script builds applications and their elements, sets their
// attributes, focus and stacking, closes elements, ends applications and
// makes applications slow to answer; every query a program makes is
// recorded with what it cost.
//
// It answers as the real facility does:
// - Nothing is answered while the process is not trusted (ProcessTrust).
// - The structural attributes come from the tree: "AXParent" (an
//   application's top-level elements have the application as parent; the
//   application has none), "AXChildren", "AXWindow" (the nearest enclosing
//   element whose role is "AXWindow"), an application's "AXFocusedUIElement",
//   and on the system-wide element "AXFocusedApplication" and
//   "AXFocusedUIElement" of the workspace's frontmost application. An
//   attribute the script set explicitly takes their place, of whatever kind.
// - An attribute the element does not have is attributeUnsupported; one set
//   without a value is noValue.
// - Hit tests go through the top-level elements front to back and then down
//   to the deepest descendant whose frame ("AXPosition" and "AXSize")
//   contains the point; children added later lie in front.
// - A slow application (or window, or element) holds each query for its
//   response delay, inherited down the tree; a query whose timeout is shorter
//   reports cannotComplete after the timeout. Queries return at once here;
//   the time a real one would have held the caller is recorded instead.
// - A closed element's handles report invalidElement; an ended application's
//   element reports cannotComplete.
// - Writes and actions wait and fail like queries. What they do is up to the
//   application's handlers (a desktop model installs them, see SimDesktop);
//   left to the tree, a write replaces an attribute the element already has
//   (any other is attributeUnsupported) and no action is performed
//   (actionUnsupported).
// - A window's number comes from the script; without one the lookup reports
//   noValue.
// - Observers are made for running applications only; what an application
//   announces (postNotification, which a desktop model calls as its windows
//   move, change size or take the focus) reaches each observer that asked for
//   it about the element or one of its ancestors, on the observer's queue.
// - Every query that held its caller tells the wait handler for how long, so
//   that a test's virtual clock moves on as a real caller's time would.
class SimAccessibility final : public Accessibility {
public:
    // The workspace says which application is in focus; it must outlive
    // this object.
    SimAccessibility(std::shared_ptr<const ProcessTrust> trust, const Workspace& workspace);
    ~SimAccessibility() override;
    SimAccessibility(const SimAccessibility&) = delete;
    SimAccessibility& operator=(const SimAccessibility&) = delete;

    AccessibilityElement systemWideElement() override;
    AccessibilityElement applicationElement(pid_t processIdentifier) override;
    AccessibilityError setMessagingTimeout(const AccessibilityElement& element, Duration timeout) override;
    AccessibilityResult<AccessibilityElement> elementAtPosition(
        const AccessibilityElement& root, float x, float y) override;
    AccessibilityResult<pid_t> processIdentifier(const AccessibilityElement& element) override;
    AccessibilityResult<AccessibilityValue> attributeValue(
        const AccessibilityElement& element, std::string_view attribute) override;
    AccessibilityError setAttributeValue(const AccessibilityElement& element, std::string_view attribute,
                                         const AccessibilityValue& value) override;
    AccessibilityError performAction(const AccessibilityElement& element, std::string_view action) override;
    bool canLookUpWindowNumbers() const override;
    AccessibilityResult<std::uint32_t> windowNumber(const AccessibilityElement& window) override;
    AccessibilityResult<std::shared_ptr<AccessibilityObserver>> createObserver(
        pid_t processIdentifier, std::shared_ptr<Queue> queue, AccessibilityNotificationHandler handler) override;

    // --- The script. Every operation throws std::invalid_argument for an
    // element that is not (or no longer) in the tree.
    // A running application with role "AXApplication" and its name as title.
    AccessibilityElement addApplication(pid_t processIdentifier, std::string name);
    // A new last child of `parent`; the child of an application is a
    // top-level element and goes in front of all others.
    AccessibilityElement addElement(const AccessibilityElement& parent, SimAccessibilityAttributes attributes);
    void setAttribute(const AccessibilityElement& element, std::string name, AccessibilityValue value);
    // The attribute is there but holds no value.
    void setAttributeWithoutValue(const AccessibilityElement& element, std::string name);
    void removeAttribute(const AccessibilityElement& element, std::string_view name);
    // Closes the element and everything inside it.
    void removeElement(const AccessibilityElement& element);
    void terminateApplication(pid_t processIdentifier);
    // Brings a top-level element in front of all others.
    void raise(const AccessibilityElement& topLevelElement);
    // Makes the element the focused element of its application.
    void focus(const AccessibilityElement& element);
    void clearFocus(pid_t processIdentifier);
    // How long the element (and everything inside it that has no delay of
    // its own) takes to answer; Duration::max() never answers.
    void setResponseDelay(const AccessibilityElement& element, Duration delay);
    // The number the window server knows the element by.
    void setWindowNumber(const AccessibilityElement& element, std::uint32_t number);
    // A desktop where windowNumber() cannot be asked.
    void setWindowNumberLookupAvailable(bool available);
    void setWriteHandler(SimAttributeWriteHandler handler);
    void setActionHandler(SimActionHandler handler);
    void setWaitHandler(std::function<void(Duration)> handler);
    // The element's application announces `notification` about it.
    void postNotification(const AccessibilityElement& element, std::string_view notification);

    // --- What happened.
    std::vector<SimAccessibilityQuery> queries() const;
    void clearQueries();
    Duration globalMessagingTimeout() const;
    // The observers of the application that exist now.
    std::size_t observerCount(pid_t processIdentifier) const;

private:
    class Reference;
    using Node = SimAccessibilityTree::Node;
    // What a handle names in the tree: a node, or (none) the system-wide
    // element.
    struct Target {
        std::optional<Node> node;
    };

    // How one query went before the tree was asked: failed (with the time
    // it held the caller) or admitted to the node it names.
    struct Admission {
        std::optional<Target> target;
        AccessibilityError error = AccessibilityError::success;
        Duration timeout{};
        Duration waited{};
    };

    // On failure `error` says why.
    std::optional<Target> resolve(const AccessibilityElement& element, AccessibilityError& error) const;
    // Trust, the element, and the answering application's delay against the
    // timeout in force. Under the lock.
    Admission admit(const AccessibilityElement& element) const;
    // A write or an action: admitted under the lock, then carried out by the
    // application's handler or, without one, by `fallback` under the lock.
    template <typename Handle, typename Fallback>
    AccessibilityError change(SimAccessibilityOperation operation, const AccessibilityElement& element,
                              std::string_view name, Handle&& handle, Fallback&& fallback);
    void reportWait(Duration waited) const;
    // For the script: the handle must name a node in the tree.
    Node nodeOf(const AccessibilityElement& element) const;
    AccessibilityElement handleOf(Node node) const;
    Duration timeoutOf(const AccessibilityElement& element) const;
    std::optional<Node> focusedApplicationRoot() const;
    std::optional<AccessibilityValue> systemWideAttribute(std::string_view attribute, AccessibilityError& error) const;
    void record(SimAccessibilityOperation operation, const AccessibilityElement& element, std::string_view attribute,
                AccessibilityError outcome, Duration timeout, Duration waited);
    // An element an observer of `pid` asks about.
    AccessibilityResult<Node> admitObserved(SimAccessibilityOperation operation, const AccessibilityElement& element,
                                            pid_t pid, std::string_view notification);

    const std::shared_ptr<const ProcessTrust> trust_;
    const Workspace& workspace_;

    mutable std::mutex mutex_;
    SimAccessibilityTree tree_;
    Duration globalTimeout_ = defaultMessagingTimeout;
    std::vector<SimAccessibilityQuery> queries_;
    bool windowNumberLookup_ = true;
    SimAttributeWriteHandler writeHandler_;
    SimActionHandler actionHandler_;
    std::function<void(Duration)> waitHandler_;
    // Last: it may call back into the tree until it goes.
    SimAccessibilityObservers observers_;
};

} // namespace platform
