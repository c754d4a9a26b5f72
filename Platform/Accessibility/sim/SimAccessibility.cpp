// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/sim/SimAccessibility.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace platform {

// Simulates other applications' element trees in memory and answers queries with response delays
// that are reckoned, not slept through. A typical query takes mutex_, checks trust, resolves the
// handle to a node of tree_, weighs that node's delay against the handle's timeout and logs the
// outcome; the wait goes to a handler once the lock is released. Handles wrap Reference objects
// that name their target by process or by node, so resolve looks it up afresh and notices when it
// has gone. The helpers other than change and reportWait expect mutex_ to be held already.
class SimAccessibility::Reference final : public AccessibilityElement::Reference {
public:
    enum class Kind { systemWide, application, element };

    Reference(const SimAccessibility* owner_, Kind kind_, pid_t pid_, Node node_)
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
        // Compared by process, not by node: applicationElement stores node 0 while handleOf stores
        // the real one, so comparing nodes would tell two handles on the same application apart.
        case Kind::application: return that->pid == pid;
        case Kind::element: return that->node == node;
        }
        return false;
    }

    const SimAccessibility* const owner;
    const Kind kind;
    // An application's element is named by its process, as on the real
    // desktop, so it is valid before and after the application runs.
    const pid_t pid;
    const Node node;
    // Zero: the handle follows the global timeout.
    std::atomic<Duration::rep> ownTimeout{0};
};

SimAccessibility::SimAccessibility(std::shared_ptr<const ProcessTrust> trust, const Workspace& workspace)
    : trust_(std::move(trust)), workspace_(workspace),
      observers_([this](SimAccessibilityOperation operation, const AccessibilityElement& element, pid_t pid,
                        std::string_view notification) {
          return admitObserved(operation, element, pid, notification);
      })
{
    if (!trust_)
        throw std::invalid_argument("the simulated Accessibility needs a trust");
}

SimAccessibility::~SimAccessibility() = default;

AccessibilityElement SimAccessibility::systemWideElement()
{
    return AccessibilityElement(std::make_shared<Reference>(this, Reference::Kind::systemWide, 0, 0));
}

// Needs no lock and no lookup, since the handle holds just the process identifier. resolve looks
// for the application at each query, so a handle made before addApplication can be used
// afterwards.
AccessibilityElement SimAccessibility::applicationElement(pid_t processIdentifier)
{
    return AccessibilityElement(std::make_shared<Reference>(this, Reference::Kind::application, processIdentifier, 0));
}

// Works without trust, without a log entry and even when the element is gone, because it touches
// only the handle or the global value. A negative timeout changes nothing.
AccessibilityError SimAccessibility::setMessagingTimeout(const AccessibilityElement& element, Duration timeout)
{
    auto* reference = dynamic_cast<Reference*>(element.reference().get());
    if (!reference || reference->owner != this || timeout < Duration::zero())
        return AccessibilityError::illegalArgument;
    if (reference->kind == Reference::Kind::systemWide) {
        std::lock_guard lock(mutex_);
        globalTimeout_ = timeout == Duration::zero() ? defaultMessagingTimeout : timeout;
    } else {
        // Zero is stored as it stands and makes timeoutOf fall back to the global timeout. The
        // value is atomic because this branch does not take mutex_.
        reference->ownTimeout.store(timeout.count());
    }
    return AccessibilityError::success;
}

AccessibilityResult<AccessibilityElement> SimAccessibility::elementAtPosition(
    const AccessibilityElement& root, float x, float y)
{
    Duration waited{};
    auto result = [&]() -> AccessibilityResult<AccessibilityElement> {
        std::lock_guard lock(mutex_);
        const auto operation = SimAccessibilityOperation::elementAtPosition;
        const Duration timeout = timeoutOf(root);
        auto fail = [&](AccessibilityError error, Duration held) {
            waited = held;
            record(operation, root, {}, error, timeout, held);
            return error;
        };
        // Trust is asked for on every query, before the handle is looked at, so a change of trust
        // counts from the next query and apiDisabled comes before any complaint about the element.
        if (!trust_->isAccessibilityTrusted())
            return fail(AccessibilityError::apiDisabled, Duration::zero());
        AccessibilityError error = AccessibilityError::success;
        const auto target = resolve(root, error);
        if (!target)
            return fail(error, Duration::zero());
        if (target->node && !tree_.isApplication(*target->node))
            return fail(AccessibilityError::illegalArgument, Duration::zero());

        std::optional<pid_t> onlyApplication;
        if (target->node)
            onlyApplication = tree_.processOf(*target->node);
        const auto hit =
            tree_.hitTest(AccessibilityPoint{static_cast<double>(x), static_cast<double>(y)}, onlyApplication);
        // The application under the point answers; with nothing there, the
        // one asked, if any.
        Duration delay = Duration::zero();
        if (hit)
            delay = tree_.responseDelay(*hit);
        else if (target->node)
            delay = tree_.responseDelay(*target->node);
        // A delay equal to the timeout still gets an answer. With the default of 6 s, a delay of 6
        // s succeeds, while 8 s reports cannotComplete with a wait of 6 s, not 8 s.
        if (delay > timeout)
            return fail(AccessibilityError::cannotComplete, timeout);
        if (!hit)
            return fail(AccessibilityError::noValue, delay);
        waited = delay;
        record(operation, root, {}, AccessibilityError::success, timeout, delay);
        return handleOf(*hit);
    }();
    reportWait(waited);
    return result;
}

// Reads the process from the handle, so it needs neither trust nor a live element and logs zero
// for timeout and wait. The system-wide element belongs to no process and is refused with
// illegalArgument.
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

// The value is read only after the delay has passed the timeout test, so a slow application
// reports cannotComplete even for an attribute it lacks. An attribute that is missing from a
// prompt one still costs the delay.
AccessibilityResult<AccessibilityValue> SimAccessibility::attributeValue(
    const AccessibilityElement& element, std::string_view attribute)
{
    Duration waited{};
    auto result = [&]() -> AccessibilityResult<AccessibilityValue> {
        std::lock_guard lock(mutex_);
        const auto operation = SimAccessibilityOperation::attributeValue;
        const Duration timeout = timeoutOf(element);
        auto fail = [&](AccessibilityError error, Duration held) {
            waited = held;
            record(operation, element, attribute, error, timeout, held);
            return error;
        };
        if (!trust_->isAccessibilityTrusted())
            return fail(AccessibilityError::apiDisabled, Duration::zero());
        AccessibilityError error = AccessibilityError::success;
        const auto target = resolve(element, error);
        if (!target)
            return fail(error, Duration::zero());

        // The system-wide element answers for the application in focus.
        std::optional<Node> answering = target->node;
        // Only these two attributes depend on an application. The others, such as the role, have
        // nobody to wait for and cost no delay; nor do these when no application is in front.
        if (!answering && (attribute == AccessibilityAttribute::focusedApplication ||
                           attribute == AccessibilityAttribute::focusedUIElement))
            answering = focusedApplicationRoot();
        const Duration delay = answering ? tree_.responseDelay(*answering) : Duration::zero();
        if (delay > timeout)
            return fail(AccessibilityError::cannotComplete, timeout);

        auto value = target->node
            ? tree_.attribute(*target->node, attribute, [this](Node node) { return handleOf(node); }, error)
            : systemWideAttribute(attribute, error);
        if (!value)
            return fail(error, delay);
        waited = delay;
        record(operation, element, attribute, AccessibilityError::success, timeout, delay);
        return std::move(*value);
    }();
    reportWait(waited);
    return result;
}

// The common gate of writes, actions and window number lookups. A set target means the request may
// go on; on a refusal target is empty, error holds the reason and waited the time to charge.
// Nothing is logged here, so callers must record the outcome.
SimAccessibility::Admission SimAccessibility::admit(const AccessibilityElement& element) const
{
    Admission admission;
    admission.timeout = timeoutOf(element);
    if (!trust_->isAccessibilityTrusted()) {
        admission.error = AccessibilityError::apiDisabled;
        return admission;
    }
    admission.target = resolve(element, admission.error);
    if (!admission.target)
        return admission;
    // Only an application's elements answer writes, actions and lookups.
    if (!admission.target->node) {
        // resolve succeeded here, so the target has to be cleared by hand: callers test only
        // target to learn of a refusal.
        admission.target.reset();
        admission.error = AccessibilityError::illegalArgument;
        return admission;
    }
    const Duration delay = tree_.responseDelay(*admission.target->node);
    if (delay > admission.timeout) {
        admission.target.reset();
        admission.error = AccessibilityError::cannotComplete;
        admission.waited = admission.timeout;
        return admission;
    }
    admission.waited = delay;
    return admission;
}

// Runs a write or an action in two locked phases. The first admits the request; then the wait is
// reported and handle runs unlocked, so a handler may call back into the simulation. If handle
// gives no outcome, fallback decides under the second lock and must not call members that take
// mutex_. Each request is logged once: at once when refused, otherwise at the end, after any
// queries its handler made.
template <typename Handle, typename Fallback>
AccessibilityError SimAccessibility::change(SimAccessibilityOperation operation, const AccessibilityElement& element,
                                            std::string_view name, Handle&& handle, Fallback&& fallback)
{
    Admission admission;
    {
        std::lock_guard lock(mutex_);
        admission = admit(element);
        if (!admission.target)
            record(operation, element, name, admission.error, admission.timeout, admission.waited);
    }
    reportWait(admission.waited);
    if (!admission.target)
        return admission.error;

    std::optional<AccessibilityError> outcome = handle();
    std::lock_guard lock(mutex_);
    if (!outcome) {
        // The element was admitted before the lock was dropped, and a handler or another thread
        // may have removed it since. Without this test fallback would work on a node that has left
        // the tree.
        if (tree_.contains(*admission.target->node))
            outcome = fallback(*admission.target->node);
        else
            outcome = AccessibilityError::invalidElement;
    }
    record(operation, element, name, *outcome, admission.timeout, admission.waited);
    return *outcome;
}

AccessibilityError SimAccessibility::setAttributeValue(const AccessibilityElement& element, std::string_view attribute,
                                                       const AccessibilityValue& value)
{
    SimAttributeWriteHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Copied so that it can run without the lock, and so that a setWriteHandler call meanwhile
        // does not replace the function in use.
        handler = writeHandler_;
    }
    return change(
        SimAccessibilityOperation::setAttributeValue, element, attribute,
        [&]() -> std::optional<AccessibilityError> {
            return handler ? handler(element, attribute, value) : std::nullopt;
        },
        [&](Node node) {
            AccessibilityError error = AccessibilityError::success;
            // Reads the attribute just to learn whether the element has it. noValue lets the write
            // through, as the attribute exists but is empty; any other error becomes
            // attributeUnsupported and leaves the tree unchanged.
            if (!tree_.attribute(node, attribute, [this](Node other) { return handleOf(other); }, error) &&
                error != AccessibilityError::noValue)
                return AccessibilityError::attributeUnsupported;
            tree_.setAttribute(node, std::string(attribute), value);
            return AccessibilityError::success;
        });
}

// Only a handler can make an action succeed: without one, or when it returns nothing, an admitted
// element that is still in the tree reports actionUnsupported.
AccessibilityError SimAccessibility::performAction(const AccessibilityElement& element, std::string_view action)
{
    SimActionHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = actionHandler_;
    }
    return change(
        SimAccessibilityOperation::performAction, element, action,
        [&]() -> std::optional<AccessibilityError> { return handler ? handler(element, action) : std::nullopt; },
        [](Node) { return AccessibilityError::actionUnsupported; });
}

bool SimAccessibility::canLookUpWindowNumbers() const
{
    std::lock_guard lock(mutex_);
    return windowNumberLookup_;
}

AccessibilityResult<std::uint32_t> SimAccessibility::windowNumber(const AccessibilityElement& window)
{
    Duration waited{};
    auto result = [&]() -> AccessibilityResult<std::uint32_t> {
        std::lock_guard lock(mutex_);
        const auto operation = SimAccessibilityOperation::windowNumber;
        const auto admission = admit(window);
        waited = admission.waited;
        AccessibilityError error = admission.error;
        std::optional<std::uint32_t> number;
        if (admission.target) {
            number = tree_.windowNumber(*admission.target->node);
            // Tests whether a number is there, not what it is: a number of 0 is an answer and
            // counts as success, while none at all is noValue.
            error = number ? AccessibilityError::success : AccessibilityError::noValue;
        }
        record(operation, window, {}, error, admission.timeout, waited);
        if (!number)
            return error;
        return *number;
    }();
    reportWait(waited);
    return result;
}

AccessibilityElement SimAccessibility::addApplication(pid_t processIdentifier, std::string name)
{
    std::lock_guard lock(mutex_);
    return handleOf(tree_.addApplication(processIdentifier, std::move(name)));
}

// Like the other members that edit the tree through a handle, it relies on nodeOf and so throws
// std::invalid_argument for the system-wide element, a handle of another simulation or an element
// already gone. Trust, delays and the log play no part.
AccessibilityElement SimAccessibility::addElement(
    const AccessibilityElement& parent, SimAccessibilityAttributes attributes)
{
    std::lock_guard lock(mutex_);
    return handleOf(tree_.addElement(nodeOf(parent), std::move(attributes)));
}

void SimAccessibility::setAttribute(const AccessibilityElement& element, std::string name, AccessibilityValue value)
{
    std::lock_guard lock(mutex_);
    tree_.setAttribute(nodeOf(element), std::move(name), std::move(value));
}

void SimAccessibility::setAttributeWithoutValue(const AccessibilityElement& element, std::string name)
{
    std::lock_guard lock(mutex_);
    tree_.setAttribute(nodeOf(element), std::move(name), std::nullopt);
}

void SimAccessibility::removeAttribute(const AccessibilityElement& element, std::string_view name)
{
    std::lock_guard lock(mutex_);
    tree_.removeAttribute(nodeOf(element), name);
}

void SimAccessibility::removeElement(const AccessibilityElement& element)
{
    std::lock_guard lock(mutex_);
    tree_.removeElement(nodeOf(element));
}

// Takes a process identifier, so nodeOf does not check it. Application handles for that process
// stay usable and report cannotComplete for as long as the tree has no root for it.
void SimAccessibility::terminateApplication(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    tree_.terminateApplication(processIdentifier);
}

void SimAccessibility::raise(const AccessibilityElement& topLevelElement)
{
    std::lock_guard lock(mutex_);
    tree_.raise(nodeOf(topLevelElement));
}

void SimAccessibility::focus(const AccessibilityElement& element)
{
    std::lock_guard lock(mutex_);
    tree_.focus(nodeOf(element));
}

void SimAccessibility::clearFocus(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    tree_.clearFocus(processIdentifier);
}

void SimAccessibility::setResponseDelay(const AccessibilityElement& element, Duration delay)
{
    std::lock_guard lock(mutex_);
    tree_.setResponseDelay(nodeOf(element), delay);
}

void SimAccessibility::setWindowNumber(const AccessibilityElement& element, std::uint32_t number)
{
    std::lock_guard lock(mutex_);
    tree_.setWindowNumber(nodeOf(element), number);
}

void SimAccessibility::setWindowNumberLookupAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    windowNumberLookup_ = available;
}

void SimAccessibility::setWriteHandler(SimAttributeWriteHandler handler)
{
    std::lock_guard lock(mutex_);
    writeHandler_ = std::move(handler);
}

void SimAccessibility::setActionHandler(SimActionHandler handler)
{
    std::lock_guard lock(mutex_);
    actionHandler_ = std::move(handler);
}

void SimAccessibility::setWaitHandler(std::function<void(Duration)> handler)
{
    std::lock_guard lock(mutex_);
    waitHandler_ = std::move(handler);
}

// Must be called without mutex_ held, since it locks to copy the handler. The copy runs unlocked,
// so it may query or change the simulation. A wait of zero is not reported.
void SimAccessibility::reportWait(Duration waited) const
{
    if (waited <= Duration::zero())
        return;
    std::function<void(Duration)> handler;
    {
        std::lock_guard lock(mutex_);
        handler = waitHandler_;
    }
    if (handler)
        handler(waited);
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

// Turns a handle into a place in the tree as it is now. The result is empty with error set, a
// Target without a node for the system-wide element, or a Target with one, so callers must test
// node before using it. On success error is left untouched.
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
        // A missing application is cannotComplete, the same as one that does not answer in time,
        // whereas a missing element is invalidElement below.
        if (const auto root = tree_.applicationRoot(reference->pid))
            return Target{root};
        error = AccessibilityError::cannotComplete;
        return std::nullopt;
    case Reference::Kind::element:
        if (tree_.contains(reference->node))
            return Target{reference->node};
        error = AccessibilityError::invalidElement;
        return std::nullopt;
    }
    error = AccessibilityError::failure;
    return std::nullopt;
}

SimAccessibility::Node SimAccessibility::nodeOf(const AccessibilityElement& element) const
{
    AccessibilityError error = AccessibilityError::success;
    const auto target = resolve(element, error);
    if (!target || !target->node)
        throw std::invalid_argument("the element is not in the simulated Accessibility tree");
    return *target->node;
}

// Makes a new Reference at each call, so two handles on one node compare equal yet keep separate
// timeouts. The kind decides how resolve finds the target later: an application by its process,
// anything else by its node.
AccessibilityElement SimAccessibility::handleOf(Node node) const
{
    const auto kind = tree_.isApplication(node) ? Reference::Kind::application : Reference::Kind::element;
    return AccessibilityElement(std::make_shared<Reference>(this, kind, tree_.processOf(node), node));
}

// The handle's own timeout wins when above zero: 0.5 s on the handle and 6 s globally give 0.5 s,
// while zero on the handle gives 6 s. The system-wide handle is passed over because
// setMessagingTimeout puts its value in globalTimeout_.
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

// Joins two sources: workspace_ says which application is in front, tree_ whether it has a root.
// Empty when nothing is in front or the tree does not know that process.
std::optional<SimAccessibility::Node> SimAccessibility::focusedApplicationRoot() const
{
    const auto frontmost = workspace_.frontmostApplication();
    if (!frontmost)
        return std::nullopt;
    return tree_.applicationRoot(frontmost->processIdentifier);
}

std::optional<AccessibilityValue> SimAccessibility::systemWideAttribute(
    std::string_view attribute, AccessibilityError& error) const
{
    if (attribute == AccessibilityAttribute::role)
        return std::string(AccessibilityRole::systemWide);
    if (attribute != AccessibilityAttribute::focusedApplication && attribute != AccessibilityAttribute::focusedUIElement) {
        error = AccessibilityError::attributeUnsupported;
        return std::nullopt;
    }
    // Set before the lookups so that each empty return below means noValue. It stays set when a
    // value is returned too, so callers must test the value, not error.
    error = AccessibilityError::noValue;
    const auto root = focusedApplicationRoot();
    if (!root)
        return std::nullopt;
    if (attribute == AccessibilityAttribute::focusedApplication)
        return handleOf(*root);
    if (const auto focused = tree_.focusedElement(tree_.processOf(*root)))
        return handleOf(*focused);
    return std::nullopt;
}

// Appends to queries_, which grows until clearQueries is called. The name is copied into a string
// because the text behind a string_view may not outlive the call.
void SimAccessibility::record(SimAccessibilityOperation operation, const AccessibilityElement& element,
                              std::string_view attribute, AccessibilityError outcome, Duration timeout,
                              Duration waited)
{
    queries_.push_back(SimAccessibilityQuery{operation, element, std::string(attribute), outcome, timeout, waited});
}

} // namespace platform
