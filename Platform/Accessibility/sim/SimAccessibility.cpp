#include "Platform/Accessibility/sim/SimAccessibility.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace platform {

struct SimAccessibility::Node {
    pid_t pid = 0;
    // None for an application's own element.
    std::optional<std::uint64_t> parent;
    std::vector<std::uint64_t> children;
    // A present name without a value is an attribute that holds none now.
    std::map<std::string, std::optional<AccessibilityValue>, std::less<>> attributes;
    std::optional<Duration> responseDelay;
};

struct SimAccessibility::Application {
    std::uint64_t root = 0;
    std::optional<std::uint64_t> focused;
};

class SimAccessibility::Reference final : public AccessibilityElement::Reference {
public:
    enum class Kind { systemWide, application, element };

    Reference(const SimAccessibility* owner_, Kind kind_, pid_t pid_, std::uint64_t node_)
        : owner(owner_), kind(kind_), pid(pid_), node(node_)
    {
    }

    bool refersToSameElement(const AccessibilityElement::Reference& other) const override
    {
        const auto* that = dynamic_cast<const Reference*>(&other);
        if (!that || that->owner != owner || that->kind != kind)
            return false;
        switch (kind) {
        case Kind::systemWide: return true;
        case Kind::application: return that->pid == pid;
        case Kind::element: return that->node == node;
        }
        return false;
    }

    const SimAccessibility* const owner;
    const Kind kind;
    const pid_t pid;
    const std::uint64_t node;
    // Zero: the handle follows the global timeout.
    std::atomic<Duration::rep> ownTimeout{0};
};

// A handle resolved against the tree: the system-wide element, or a node.
struct SimAccessibility::Target {
    std::optional<std::uint64_t> node;
};

namespace {

std::optional<AccessibilityFrame> explicitFrame(
    const std::map<std::string, std::optional<AccessibilityValue>, std::less<>>& attributes)
{
    const auto position = attributes.find(AccessibilityAttribute::position);
    const auto size = attributes.find(AccessibilityAttribute::size);
    if (position == attributes.end() || size == attributes.end() || !position->second || !size->second)
        return std::nullopt;
    const auto* origin = std::get_if<AccessibilityPoint>(&*position->second);
    const auto* extent = std::get_if<AccessibilitySize>(&*size->second);
    if (!origin || !extent)
        return std::nullopt;
    return AccessibilityFrame{*origin, *extent};
}

bool hasRole(const std::map<std::string, std::optional<AccessibilityValue>, std::less<>>& attributes,
             std::string_view role)
{
    const auto found = attributes.find(AccessibilityAttribute::role);
    if (found == attributes.end() || !found->second)
        return false;
    const auto* text = std::get_if<std::string>(&*found->second);
    return text && *text == role;
}

} // namespace

SimAccessibility::SimAccessibility(std::shared_ptr<const ProcessTrust> trust, std::shared_ptr<const Workspace> workspace)
    : trust_(std::move(trust)), workspace_(std::move(workspace))
{
    if (!trust_ || !workspace_)
        throw std::invalid_argument("the simulated Accessibility needs a trust and a workspace");
}

SimAccessibility::~SimAccessibility() = default;

AccessibilityElement SimAccessibility::systemWideElement()
{
    return AccessibilityElement(std::make_shared<Reference>(this, Reference::Kind::systemWide, 0, 0));
}

AccessibilityElement SimAccessibility::applicationElement(pid_t processIdentifier)
{
    return AccessibilityElement(std::make_shared<Reference>(this, Reference::Kind::application, processIdentifier, 0));
}

AccessibilityError SimAccessibility::setMessagingTimeout(const AccessibilityElement& element, Duration timeout)
{
    auto* reference = dynamic_cast<Reference*>(element.reference().get());
    if (!reference || reference->owner != this || timeout < Duration::zero())
        return AccessibilityError::illegalArgument;
    if (reference->kind == Reference::Kind::systemWide) {
        std::lock_guard lock(mutex_);
        globalTimeout_ = timeout == Duration::zero() ? defaultMessagingTimeout : timeout;
    } else {
        reference->ownTimeout.store(timeout.count());
    }
    return AccessibilityError::success;
}

AccessibilityResult<AccessibilityElement> SimAccessibility::elementAtPosition(
    const AccessibilityElement& root, float x, float y)
{
    std::lock_guard lock(mutex_);
    const auto operation = SimAccessibilityOperation::elementAtPosition;
    const Duration timeout = timeoutOf(root);
    if (!trust_->isAccessibilityTrusted()) {
        record(operation, root, {}, AccessibilityError::apiDisabled, timeout, Duration::zero());
        return AccessibilityError::apiDisabled;
    }
    AccessibilityError error = AccessibilityError::success;
    const auto target = resolve(root, error);
    if (target && target->node && nodes_.at(*target->node).parent)
        error = AccessibilityError::illegalArgument;
    if (error != AccessibilityError::success) {
        record(operation, root, {}, error, timeout, Duration::zero());
        return error;
    }

    const AccessibilityPoint point{static_cast<double>(x), static_cast<double>(y)};
    std::optional<std::uint64_t> hit;
    for (auto topLevel = stacking_.rbegin(); topLevel != stacking_.rend(); ++topLevel) {
        if (target->node && nodes_.at(*topLevel).pid != nodes_.at(*target->node).pid)
            continue;
        if ((hit = hitTest(*topLevel, point)))
            break;
    }

    // The application under the point answers; with nothing there, the one
    // asked, if any.
    Duration delay = Duration::zero();
    if (hit)
        delay = responseDelayOf(*hit);
    else if (target->node)
        delay = responseDelayOf(*target->node);
    if (delay > timeout) {
        record(operation, root, {}, AccessibilityError::cannotComplete, timeout, timeout);
        return AccessibilityError::cannotComplete;
    }
    if (!hit) {
        record(operation, root, {}, AccessibilityError::noValue, timeout, delay);
        return AccessibilityError::noValue;
    }
    record(operation, root, {}, AccessibilityError::success, timeout, delay);
    return handleOf(*hit);
}

AccessibilityResult<pid_t> SimAccessibility::processIdentifier(const AccessibilityElement& element)
{
    std::lock_guard lock(mutex_);
    const auto* reference = dynamic_cast<const Reference*>(element.reference().get());
    const auto operation = SimAccessibilityOperation::processIdentifier;
    if (!reference || reference->owner != this || reference->kind == Reference::Kind::systemWide) {
        record(operation, element, {}, AccessibilityError::illegalArgument, Duration::zero(), Duration::zero());
        return AccessibilityError::illegalArgument;
    }
    record(operation, element, {}, AccessibilityError::success, Duration::zero(), Duration::zero());
    return reference->pid;
}

AccessibilityResult<AccessibilityValue> SimAccessibility::attributeValue(
    const AccessibilityElement& element, std::string_view attribute)
{
    std::lock_guard lock(mutex_);
    const auto operation = SimAccessibilityOperation::attributeValue;
    const Duration timeout = timeoutOf(element);
    if (!trust_->isAccessibilityTrusted()) {
        record(operation, element, attribute, AccessibilityError::apiDisabled, timeout, Duration::zero());
        return AccessibilityError::apiDisabled;
    }
    AccessibilityError error = AccessibilityError::success;
    const auto target = resolve(element, error);
    if (!target) {
        record(operation, element, attribute, error, timeout, Duration::zero());
        return error;
    }

    // The system-wide element answers for the application in focus.
    std::optional<std::uint64_t> answering = target->node;
    if (!answering && (attribute == AccessibilityAttribute::focusedApplication ||
                       attribute == AccessibilityAttribute::focusedUIElement))
        answering = focusedApplicationRoot();
    const Duration delay = answering ? responseDelayOf(*answering) : Duration::zero();
    if (delay > timeout) {
        record(operation, element, attribute, AccessibilityError::cannotComplete, timeout, timeout);
        return AccessibilityError::cannotComplete;
    }

    std::optional<AccessibilityValue> value;
    if (target->node) {
        const auto& attributes = nodes_.at(*target->node).attributes;
        if (const auto found = attributes.find(attribute); found != attributes.end()) {
            value = found->second;
            if (!value)
                error = AccessibilityError::noValue;
        } else {
            value = structuralValue(*target, attribute, error);
        }
    } else {
        value = structuralValue(*target, attribute, error);
    }
    record(operation, element, attribute, value ? AccessibilityError::success : error, timeout, delay);
    if (!value)
        return error;
    return std::move(*value);
}

AccessibilityElement SimAccessibility::addApplication(pid_t processIdentifier, std::string name)
{
    std::lock_guard lock(mutex_);
    if (applications_.count(processIdentifier) != 0)
        throw std::invalid_argument("an application with this process identifier is already running");
    const std::uint64_t root = nextNode_++;
    Node node;
    node.pid = processIdentifier;
    node.attributes.emplace(std::string(AccessibilityAttribute::role), std::string(AccessibilityRole::application));
    node.attributes.emplace(std::string(AccessibilityAttribute::title), std::move(name));
    nodes_.emplace(root, std::move(node));
    applications_.emplace(processIdentifier, Application{root, std::nullopt});
    return handleOf(root);
}

AccessibilityElement SimAccessibility::addElement(
    const AccessibilityElement& parent, SimAccessibilityAttributes attributes)
{
    std::lock_guard lock(mutex_);
    const std::uint64_t parentNode = nodeOf(parent);
    const std::uint64_t id = nextNode_++;
    Node node;
    node.pid = nodes_.at(parentNode).pid;
    node.parent = parentNode;
    for (auto& [name, value] : attributes)
        node.attributes.emplace(name, std::move(value));
    nodes_.emplace(id, std::move(node));
    auto& parentEntry = nodes_.at(parentNode);
    parentEntry.children.push_back(id);
    if (!parentEntry.parent)
        stacking_.push_back(id);
    return handleOf(id);
}

void SimAccessibility::setAttribute(const AccessibilityElement& element, std::string name, AccessibilityValue value)
{
    std::lock_guard lock(mutex_);
    nodes_.at(nodeOf(element)).attributes.insert_or_assign(std::move(name), std::move(value));
}

void SimAccessibility::setAttributeWithoutValue(const AccessibilityElement& element, std::string name)
{
    std::lock_guard lock(mutex_);
    nodes_.at(nodeOf(element)).attributes.insert_or_assign(std::move(name), std::nullopt);
}

void SimAccessibility::removeAttribute(const AccessibilityElement& element, std::string_view name)
{
    std::lock_guard lock(mutex_);
    auto& attributes = nodes_.at(nodeOf(element)).attributes;
    if (const auto found = attributes.find(name); found != attributes.end())
        attributes.erase(found);
}

void SimAccessibility::removeElement(const AccessibilityElement& element)
{
    std::lock_guard lock(mutex_);
    const std::uint64_t node = nodeOf(element);
    const auto parent = nodes_.at(node).parent;
    if (!parent)
        throw std::invalid_argument("an application's element goes only when the application ends");
    auto& siblings = nodes_.at(*parent).children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    eraseSubtree(node);
}

void SimAccessibility::terminateApplication(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end())
        throw std::invalid_argument("no application with this process identifier is running");
    const std::uint64_t root = found->second.root;
    applications_.erase(found);
    eraseSubtree(root);
}

void SimAccessibility::raise(const AccessibilityElement& topLevelElement)
{
    std::lock_guard lock(mutex_);
    const std::uint64_t node = nodeOf(topLevelElement);
    const auto found = std::find(stacking_.begin(), stacking_.end(), node);
    if (found == stacking_.end())
        throw std::invalid_argument("only a top-level element can be raised");
    std::rotate(found, found + 1, stacking_.end());
}

void SimAccessibility::focus(const AccessibilityElement& element)
{
    std::lock_guard lock(mutex_);
    const std::uint64_t node = nodeOf(element);
    const auto& entry = nodes_.at(node);
    if (!entry.parent)
        throw std::invalid_argument("an application cannot be its own focused element");
    applications_.at(entry.pid).focused = node;
}

void SimAccessibility::clearFocus(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end())
        throw std::invalid_argument("no application with this process identifier is running");
    found->second.focused.reset();
}

void SimAccessibility::setResponseDelay(const AccessibilityElement& element, Duration delay)
{
    std::lock_guard lock(mutex_);
    nodes_.at(nodeOf(element)).responseDelay = delay;
}

std::vector<SimAccessibilityQuery> SimAccessibility::queries() const
{
    std::lock_guard lock(mutex_);
    return queries_;
}

void SimAccessibility::clearQueries()
{
    std::lock_guard lock(mutex_);
    queries_.clear();
}

Duration SimAccessibility::globalMessagingTimeout() const
{
    std::lock_guard lock(mutex_);
    return globalTimeout_;
}

std::uint64_t SimAccessibility::nodeOf(const AccessibilityElement& element) const
{
    AccessibilityError error = AccessibilityError::success;
    const auto target = resolve(element, error);
    if (!target || !target->node)
        throw std::invalid_argument("the element is not in the simulated Accessibility tree");
    return *target->node;
}

AccessibilityElement SimAccessibility::handleOf(std::uint64_t node) const
{
    const auto& entry = nodes_.at(node);
    const auto kind = entry.parent ? Reference::Kind::element : Reference::Kind::application;
    return AccessibilityElement(std::make_shared<Reference>(this, kind, entry.pid, node));
}

std::optional<SimAccessibility::Target> SimAccessibility::resolve(
    const AccessibilityElement& element, AccessibilityError& error) const
{
    const auto* reference = dynamic_cast<const Reference*>(element.reference().get());
    if (!reference || reference->owner != this) {
        error = AccessibilityError::illegalArgument;
        return std::nullopt;
    }
    switch (reference->kind) {
    case Reference::Kind::systemWide: return Target{};
    case Reference::Kind::application:
        if (const auto found = applications_.find(reference->pid); found != applications_.end())
            return Target{found->second.root};
        error = AccessibilityError::cannotComplete;
        return std::nullopt;
    case Reference::Kind::element:
        if (nodes_.count(reference->node) != 0)
            return Target{reference->node};
        error = AccessibilityError::invalidElement;
        return std::nullopt;
    }
    error = AccessibilityError::failure;
    return std::nullopt;
}

Duration SimAccessibility::timeoutOf(const AccessibilityElement& element) const
{
    const auto* reference = dynamic_cast<const Reference*>(element.reference().get());
    if (reference && reference->kind != Reference::Kind::systemWide) {
        const Duration own(reference->ownTimeout.load());
        if (own > Duration::zero())
            return own;
    }
    return globalTimeout_;
}

Duration SimAccessibility::responseDelayOf(std::uint64_t node) const
{
    for (std::optional<std::uint64_t> current = node; current;) {
        const auto& entry = nodes_.at(*current);
        if (entry.responseDelay)
            return *entry.responseDelay;
        current = entry.parent;
    }
    return Duration::zero();
}

std::optional<std::uint64_t> SimAccessibility::focusedApplicationRoot() const
{
    const auto frontmost = workspace_->frontmostApplication();
    if (!frontmost)
        return std::nullopt;
    const auto found = applications_.find(frontmost->processIdentifier);
    if (found == applications_.end())
        return std::nullopt;
    return found->second.root;
}

std::optional<AccessibilityValue> SimAccessibility::structuralValue(
    const Target& target, std::string_view attribute, AccessibilityError& error) const
{
    error = AccessibilityError::attributeUnsupported;
    if (!target.node) {
        const auto root = focusedApplicationRoot();
        if (attribute == AccessibilityAttribute::role)
            return std::string(AccessibilityRole::systemWide);
        if (attribute == AccessibilityAttribute::focusedApplication) {
            if (root)
                return handleOf(*root);
            error = AccessibilityError::noValue;
            return std::nullopt;
        }
        if (attribute == AccessibilityAttribute::focusedUIElement) {
            if (root) {
                if (const auto focused = applications_.at(nodes_.at(*root).pid).focused)
                    return handleOf(*focused);
            }
            error = AccessibilityError::noValue;
        }
        return std::nullopt;
    }

    const Node& node = nodes_.at(*target.node);
    if (attribute == AccessibilityAttribute::parent) {
        if (node.parent)
            return handleOf(*node.parent);
        error = AccessibilityError::noValue;
        return std::nullopt;
    }
    if (attribute == AccessibilityAttribute::children) {
        std::vector<AccessibilityElement> children;
        children.reserve(node.children.size());
        for (const std::uint64_t child : node.children)
            children.push_back(handleOf(child));
        return children;
    }
    if (attribute == AccessibilityAttribute::window && node.parent) {
        for (std::optional<std::uint64_t> current = node.parent; current; current = nodes_.at(*current).parent) {
            if (hasRole(nodes_.at(*current).attributes, AccessibilityRole::window))
                return handleOf(*current);
        }
        error = AccessibilityError::noValue;
        return std::nullopt;
    }
    if (attribute == AccessibilityAttribute::focusedUIElement && !node.parent) {
        if (const auto focused = applications_.at(node.pid).focused)
            return handleOf(*focused);
        error = AccessibilityError::noValue;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> SimAccessibility::hitTest(std::uint64_t node, AccessibilityPoint point) const
{
    const Node& entry = nodes_.at(node);
    const auto frame = explicitFrame(entry.attributes);
    if (!frame || !frame->contains(point))
        return std::nullopt;
    for (auto child = entry.children.rbegin(); child != entry.children.rend(); ++child) {
        if (const auto hit = hitTest(*child, point))
            return hit;
    }
    return node;
}

void SimAccessibility::eraseSubtree(std::uint64_t node)
{
    const auto children = nodes_.at(node).children;
    for (const std::uint64_t child : children)
        eraseSubtree(child);
    const pid_t pid = nodes_.at(node).pid;
    if (const auto application = applications_.find(pid);
        application != applications_.end() && application->second.focused == node)
        application->second.focused.reset();
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), node), stacking_.end());
    nodes_.erase(node);
}

void SimAccessibility::record(SimAccessibilityOperation operation, const AccessibilityElement& element,
                              std::string_view attribute, AccessibilityError outcome, Duration timeout,
                              Duration waited)
{
    queries_.push_back(SimAccessibilityQuery{operation, element, std::string(attribute), outcome, timeout, waited});
}

} // namespace platform
