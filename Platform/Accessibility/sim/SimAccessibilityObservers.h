// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityObserver.h"
#include "Platform/Accessibility/AccessibilityResult.h"
#include "Platform/Accessibility/sim/SimAccessibilityQuery.h"
#include "Platform/Accessibility/sim/SimAccessibilityTree.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

// The Accessibility observers of a simulated desktop: who watches which
// application, which notifications each asked for about which elements, and
// the delivery of what an application announces. SimAccessibility owns it.
// Every member may be called from any thread; observers may outlive it, and
// then refuse every request.
class SimAccessibilityObservers {
public:
    using Node = SimAccessibilityTree::Node;
    // Checks an element an observer of the application `pid` asks about (or
    // no longer asks about), as a query on it would be checked, and names its
    // node.
    using Admit = std::function<AccessibilityResult<Node>(SimAccessibilityOperation operation,
                                                          const AccessibilityElement& element, pid_t pid,
                                                          std::string_view notification)>;

    explicit SimAccessibilityObservers(Admit admit);
    ~SimAccessibilityObservers();
    SimAccessibilityObservers(const SimAccessibilityObservers&) = delete;
    SimAccessibilityObservers& operator=(const SimAccessibilityObservers&) = delete;

    std::shared_ptr<AccessibilityObserver> make(pid_t pid, std::shared_ptr<Queue> queue,
                                                AccessibilityNotificationHandler handler);

    // Queues `notification` about `element` (whose node and ancestors, up to
    // its application, are `ancestry`) for every observer of `pid` that
    // asked for it about one of those nodes; once per observer.
    void post(pid_t pid, const std::vector<Node>& ancestry, const std::string& notification,
              const AccessibilityElement& element) const;

    // The observers of the application that exist now.
    std::size_t count(pid_t pid) const;

private:
    struct State;
    struct Entry;
    class Observer;

    const std::shared_ptr<State> state_;
};

} // namespace platform
