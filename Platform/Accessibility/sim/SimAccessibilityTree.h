// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AccessibilityGeometry.h"
#include "Platform/Accessibility/AccessibilityValue.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

using SimAccessibilityAttributes = std::map<std::string, AccessibilityValue, std::less<>>;

// The elements of the simulated applications, as plain data: each
// application's own element is the root of its tree, its children are the
// top-level elements (windows, the Dock's list), stacked across all
// applications. Elements are named by node numbers that are never reused.
// Not synchronised: SimAccessibility guards it.
class SimAccessibilityTree {
public:
    using Node = std::uint64_t;
    using HandleMaker = std::function<AccessibilityElement(Node)>;

    // The script's edits; each throws std::invalid_argument for a node that
    // is not in the tree or an edit that makes no sense for it.
    Node addApplication(pid_t pid, std::string name);
    Node addElement(Node parent, SimAccessibilityAttributes attributes);
    // Nothing for `value` keeps the attribute but without a value.
    void setAttribute(Node node, std::string name, std::optional<AccessibilityValue> value);
    void removeAttribute(Node node, std::string_view name);
    void removeElement(Node node);
    void terminateApplication(pid_t pid);
    void raise(Node topLevel);
    void focus(Node node);
    void clearFocus(pid_t pid);
    void setResponseDelay(Node node, Duration delay);
    void setWindowNumber(Node node, std::uint32_t number);

    bool contains(Node node) const { return nodes_.count(node) != 0; }
    std::optional<Node> applicationRoot(pid_t pid) const;
    pid_t processOf(Node node) const { return nodes_.at(node).pid; }
    bool isApplication(Node node) const { return !nodes_.at(node).parent; }
    // The node itself, its parent, and so on up to its application's root.
    std::vector<Node> ancestry(Node node) const;
    std::optional<Node> focusedElement(pid_t pid) const;
    // The node's own delay, else that of the nearest ancestor that has one.
    Duration responseDelay(Node node) const;
    std::optional<std::uint32_t> windowNumber(Node node) const { return entry(node).windowNumber; }

    // The deepest element at the point, front to back through the top-level
    // elements, of every application or of one.
    std::optional<Node> hitTest(AccessibilityPoint point, std::optional<pid_t> onlyApplication) const;

    // The attribute's value: the script's, else the tree's structure. On
    // failure `error` says why (noValue, attributeUnsupported).
    std::optional<AccessibilityValue> attribute(
        Node node, std::string_view name, const HandleMaker& handleOf, AccessibilityError& error) const;

private:
    struct Entry {
        pid_t pid = 0;
        // None for an application's own element.
        std::optional<Node> parent;
        std::vector<Node> children;
        // A present name without a value holds none now.
        std::map<std::string, std::optional<AccessibilityValue>, std::less<>> attributes;
        std::optional<Duration> responseDelay;
        std::optional<std::uint32_t> windowNumber;
    };
    struct Application {
        Node root = 0;
        std::optional<Node> focused;
    };

    const Entry& entry(Node node) const;
    Entry& entry(Node node);
    std::optional<AccessibilityFrame> frameOf(const Entry& entry) const;
    bool hasRole(const Entry& entry, std::string_view role) const;
    std::optional<Node> hitTestFrom(Node node, AccessibilityPoint point) const;
    void eraseSubtree(Node node);

    std::map<Node, Entry> nodes_;
    std::map<pid_t, Application> applications_;
    // Top-level elements of every application, back to front.
    std::vector<Node> stacking_;
    Node nextNode_ = 1;
};

} // namespace platform
