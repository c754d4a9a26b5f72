// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/sim/SimAccessibilityTree.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform {

// Holds the simulated elements as numbered nodes linked by parent and children, with a table of
// running applications and one stacking order shared by the top-level elements of all of them. An
// application's root must exist before elements can be added below it, and each element carries
// its application's process identifier. Attributes the script set are stored; structural ones are
// worked out from the links when asked for. Removal has to keep the nodes, the focus and the
// stacking in step. Nothing here locks, so callers must serialize access.
SimAccessibilityTree::Node SimAccessibilityTree::addApplication(pid_t pid, std::string name)
{
    if (applications_.count(pid) != 0)
        throw std::invalid_argument("an application with this process identifier is already running");
    const Node root = nextNode_++;
    Entry application;
    application.pid = pid;
    application.attributes.emplace(AccessibilityAttribute::role, std::string(AccessibilityRole::application));
    application.attributes.emplace(AccessibilityAttribute::title, std::move(name));
    nodes_.emplace(root, std::move(application));
    applications_.emplace(pid, Application{root, std::nullopt});
    return root;
}

SimAccessibilityTree::Node SimAccessibilityTree::addElement(Node parent, SimAccessibilityAttributes attributes)
{
    // Throws for an unknown parent before anything has changed.
    Entry& parentEntry = entry(parent);
    Entry element;
    element.pid = parentEntry.pid;
    element.parent = parent;
    for (auto& [name, value] : attributes)
        element.attributes.emplace(name, std::move(value));
    const Node node = nextNode_++;
    parentEntry.children.push_back(node);
    // A parent without a parent of its own is an application, so the new node is top-level. The
    // end of stacking_ is the front.
    if (!parentEntry.parent)
        stacking_.push_back(node);
    nodes_.emplace(node, std::move(element));
    return node;
}

void SimAccessibilityTree::setAttribute(Node node, std::string name, std::optional<AccessibilityValue> value)
{
    // Storing an empty value keeps the name present, so reading it gives noValue instead of
    // attributeUnsupported.
    entry(node).attributes.insert_or_assign(std::move(name), std::move(value));
}

void SimAccessibilityTree::removeAttribute(Node node, std::string_view name)
{
    auto& attributes = entry(node).attributes;
    if (const auto found = attributes.find(name); found != attributes.end())
        attributes.erase(found);
}

void SimAccessibilityTree::removeElement(Node node)
{
    const auto parent = entry(node).parent;
    // Erasing a root here would leave applications_ naming a node that no longer exists.
    if (!parent)
        throw std::invalid_argument("an application's element goes only when the application ends");
    auto& siblings = entry(*parent).children;
    // eraseSubtree does not touch the parent's list, so the link is cut here first.
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    eraseSubtree(node);
}

void SimAccessibilityTree::terminateApplication(pid_t pid)
{
    const auto found = applications_.find(pid);
    if (found == applications_.end())
        throw std::invalid_argument("no application with this process identifier is running");
    // Copied out because erasing the table entry invalidates the iterator.
    const Node root = found->second.root;
    applications_.erase(found);
    eraseSubtree(root);
}

std::vector<SimAccessibilityTree::Node> SimAccessibilityTree::ancestry(Node node) const
{
    std::vector<Node> chain{node};
    // The chain runs from the element outwards and ends with the application: element 5 in window
    // 3 of application 1 gives {5, 3, 1}.
    for (auto parent = entry(node).parent; parent; parent = entry(*parent).parent)
        chain.push_back(*parent);
    return chain;
}

void SimAccessibilityTree::raise(Node topLevel)
{
    const auto found = std::find(stacking_.begin(), stacking_.end(), topLevel);
    if (found == stacking_.end())
        throw std::invalid_argument("only a top-level element can be raised");
    // Moves one element to the front and keeps the order of the rest: raising A in [A, B, C] gives
    // [B, C, A]. Raising the last one changes nothing.
    std::rotate(found, found + 1, stacking_.end());
}

void SimAccessibilityTree::focus(Node node)
{
    const Entry& element = entry(node);
    if (!element.parent)
        throw std::invalid_argument("an application cannot be its own focused element");
    // Replaces the application's earlier focus; other applications keep theirs.
    applications_.at(element.pid).focused = node;
}

void SimAccessibilityTree::clearFocus(pid_t pid)
{
    const auto found = applications_.find(pid);
    if (found == applications_.end())
        throw std::invalid_argument("no application with this process identifier is running");
    found->second.focused.reset();
}

void SimAccessibilityTree::setResponseDelay(Node node, Duration delay) { entry(node).responseDelay = delay; }

void SimAccessibilityTree::setWindowNumber(Node node, std::uint32_t number) { entry(node).windowNumber = number; }

std::optional<SimAccessibilityTree::Node> SimAccessibilityTree::applicationRoot(pid_t pid) const
{
    const auto found = applications_.find(pid);
    if (found == applications_.end())
        return std::nullopt;
    return found->second.root;
}

std::optional<SimAccessibilityTree::Node> SimAccessibilityTree::focusedElement(pid_t pid) const
{
    const auto found = applications_.find(pid);
    if (found == applications_.end())
        return std::nullopt;
    return found->second.focused;
}

Duration SimAccessibilityTree::responseDelay(Node node) const
{
    for (std::optional<Node> current = node; current;) {
        const Entry& element = entry(*current);
        // The nearest delay wins, whether longer or shorter: a window set to 50 ms inside an
        // application set to 2 s answers in 50 ms. A delay set to zero also ends the walk, since
        // only its presence is tested.
        if (element.responseDelay)
            return *element.responseDelay;
        current = element.parent;
    }
    return Duration::zero();
}

std::optional<SimAccessibilityTree::Node> SimAccessibilityTree::hitTest(
    AccessibilityPoint point, std::optional<pid_t> onlyApplication) const
{
    // Walks from the front, which is the end of stacking_. A top-level element that does not
    // contain the point lets the search go on to the one behind it.
    for (auto topLevel = stacking_.rbegin(); topLevel != stacking_.rend(); ++topLevel) {
        if (onlyApplication && entry(*topLevel).pid != *onlyApplication)
            continue;
        if (const auto hit = hitTestFrom(*topLevel, point))
            return hit;
    }
    return std::nullopt;
}

std::optional<AccessibilityValue> SimAccessibilityTree::attribute(
    Node node, std::string_view name, const HandleMaker& handleOf, AccessibilityError& error) const
{
    const Entry& element = entry(node);
    // A stored attribute hides the structural one of the same name, even when it was stored
    // without a value.
    if (const auto found = element.attributes.find(name); found != element.attributes.end()) {
        if (!found->second)
            error = AccessibilityError::noValue;
        return found->second;
    }

    // Stays set even when a branch below returns a value, so callers may read the error only when
    // the result is empty.
    error = AccessibilityError::attributeUnsupported;
    if (name == AccessibilityAttribute::parent) {
        if (element.parent)
            return handleOf(*element.parent);
        error = AccessibilityError::noValue;
    } else if (name == AccessibilityAttribute::children) {
        std::vector<AccessibilityElement> children;
        children.reserve(element.children.size());
        for (const Node child : element.children)
            children.push_back(handleOf(child));
        // An element without children answers with an empty list, not with noValue.
        return children;
    } else if (name == AccessibilityAttribute::window && element.parent) {
        // The search begins at the parent, so a window does not name itself, only a window around
        // it. An application fails the condition above and reports attributeUnsupported; an
        // element outside any window reports noValue.
        for (std::optional<Node> current = element.parent; current; current = entry(*current).parent) {
            if (hasRole(entry(*current), AccessibilityRole::window))
                return handleOf(*current);
        }
        error = AccessibilityError::noValue;
    } else if (name == AccessibilityAttribute::focusedUIElement && !element.parent) {
        if (const auto focused = applications_.at(element.pid).focused)
            return handleOf(*focused);
        error = AccessibilityError::noValue;
    }
    return std::nullopt;
}

const SimAccessibilityTree::Entry& SimAccessibilityTree::entry(Node node) const
{
    const auto found = nodes_.find(node);
    if (found == nodes_.end())
        throw std::invalid_argument("the element is not in the simulated Accessibility tree");
    return found->second;
}

SimAccessibilityTree::Entry& SimAccessibilityTree::entry(Node node)
{
    // Shares the const lookup and its exception. Casting the const away is allowed because this
    // overload is called on a non-const tree.
    return const_cast<Entry&>(std::as_const(*this).entry(node));
}

std::optional<AccessibilityFrame> SimAccessibilityTree::frameOf(const Entry& element) const
{
    const auto position = element.attributes.find(AccessibilityAttribute::position);
    const auto size = element.attributes.find(AccessibilityAttribute::size);
    // Position and size must both be present and hold a value; otherwise the element has no frame
    // and hit tests pass it by.
    if (position == element.attributes.end() || size == element.attributes.end() || !position->second ||
        !size->second)
        return std::nullopt;
    // The script may store a value of any type under these names, so one of the wrong type also
    // counts as no frame.
    const auto* origin = std::get_if<AccessibilityPoint>(&*position->second);
    const auto* extent = std::get_if<AccessibilitySize>(&*size->second);
    if (!origin || !extent)
        return std::nullopt;
    return AccessibilityFrame{*origin, *extent};
}

bool SimAccessibilityTree::hasRole(const Entry& element, std::string_view role) const
{
    const auto found = element.attributes.find(AccessibilityAttribute::role);
    if (found == element.attributes.end() || !found->second)
        return false;
    const auto* text = std::get_if<std::string>(&*found->second);
    return text && *text == role;
}

std::optional<SimAccessibilityTree::Node> SimAccessibilityTree::hitTestFrom(Node node, AccessibilityPoint point) const
{
    const Entry& element = entry(node);
    const auto frame = frameOf(element);
    // A miss rules out the whole subtree. If a window spans x from 0 to 100 and its child 150 to
    // 200, a point at x = 160 does not reach the child. An element without a frame hides its
    // descendants in the same way.
    if (!frame || !frame->contains(point))
        return std::nullopt;
    // Children drawn later lie in front.
    for (auto child = element.children.rbegin(); child != element.children.rend(); ++child) {
        if (const auto hit = hitTestFrom(*child, point))
            return hit;
    }
    // No child contains the point, so this is the deepest element that does.
    return node;
}

void SimAccessibilityTree::eraseSubtree(Node node)
{
    // A copy, so the loop does not depend on an entry of nodes_ while the recursion erases others.
    // Children go first because this node's own entry is still needed below.
    const auto children = entry(node).children;
    for (const Node child : children)
        eraseSubtree(child);
    // Keeps the focus from naming a node that is gone. When the application itself is ending, its
    // table entry has already been erased and this is skipped.
    if (const auto application = applications_.find(entry(node).pid);
        application != applications_.end() && application->second.focused == node)
        application->second.focused.reset();
    // Changes nothing for a node that is not top-level, since only top-level ones are in the list.
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), node), stacking_.end());
    nodes_.erase(node);
}

} // namespace platform
