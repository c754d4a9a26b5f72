// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulated applications announce about their elements, and the
// observers that asked for it.

#include "Platform/Accessibility/sim/SimAccessibility.h"

#include <utility>

namespace platform {

// Connects the observers to the tree. Creating an observer checks trust, the arguments and that
// the application runs, all under mutex_; its later requests come through admitObserved, which
// records each as a query. An announcement is resolved to a process and a chain of nodes under
// mutex_ and handed to observers_ only after that lock is released.
AccessibilityResult<std::shared_ptr<AccessibilityObserver>> SimAccessibility::createObserver(
    pid_t processIdentifier, std::shared_ptr<Queue> queue, AccessibilityNotificationHandler handler)
{
    {
        std::lock_guard lock(mutex_);
        if (!trust_->isAccessibilityTrusted())
            return AccessibilityError::apiDisabled;
        if (processIdentifier <= 0 || !queue || !handler)
            return AccessibilityError::illegalArgument;
        if (!tree_.applicationRoot(processIdentifier))
            return AccessibilityError::cannotComplete;
    }
    return observers_.make(processIdentifier, std::move(queue), std::move(handler));
}

AccessibilityResult<SimAccessibility::Node> SimAccessibility::admitObserved(SimAccessibilityOperation operation,
                                                                          const AccessibilityElement& element,
                                                                          pid_t pid, std::string_view notification)
{
    Admission admission;
    {
        std::lock_guard lock(mutex_);
        admission = admit(element);
        // An element that would answer is still refused when it belongs to another application: an
        // observer of process 10 asking about an element of process 20 gets illegalArgument,
        // recorded with no wait.
        if (admission.target && tree_.processOf(*admission.target->node) != pid) {
            admission.target.reset();
            admission.error = AccessibilityError::illegalArgument;
            admission.waited = Duration::zero();
        }
        record(operation, element, notification,
               admission.target ? AccessibilityError::success : admission.error, admission.timeout,
               admission.waited);
    }
    // Reported once the lock is released and the query is recorded, so the wait handler runs
    // without mutex_ held.
    reportWait(admission.waited);
    if (!admission.target)
        return admission.error;
    return *admission.target->node;
}

void SimAccessibility::postNotification(const AccessibilityElement& element, std::string_view notification)
{
    std::vector<Node> ancestry;
    pid_t pid = 0;
    {
        std::lock_guard lock(mutex_);
        // Throws for an element that is not in the tree, before anything is posted.
        const Node node = nodeOf(element);
        ancestry = tree_.ancestry(node);
        pid = tree_.processOf(node);
    }
    observers_.post(pid, ancestry, std::string(notification), element);
}

std::size_t SimAccessibility::observerCount(pid_t processIdentifier) const
{
    return observers_.count(processIdentifier);
}

} // namespace platform
