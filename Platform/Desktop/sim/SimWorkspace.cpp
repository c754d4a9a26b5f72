// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimWorkspace.h"

#include <algorithm>
#include <utility>

namespace platform {

// Keeps a list of running applications and the one in front, both chosen by a script, and notifies
// activation observers. Bringing an application forward updates both under one lock and notifies
// once that lock is released. The two readers return copies taken under the same lock, so a
// caller's result does not change with later script steps.
std::optional<RunningApplication> SimWorkspace::frontmostApplication() const
{
    std::lock_guard lock(mutex_);
    return frontmost_;
}

std::vector<RunningApplication> SimWorkspace::runningApplications() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void SimWorkspace::launch(RunningApplication application)
{
    std::lock_guard lock(mutex_);
    launchLocked(application);
}

void SimWorkspace::launchLocked(const RunningApplication& application)
{
    // A process identifier of 0 names no process here (an application of
    // another machine): each such application is one of its own.
    const auto same = std::find_if(running_.begin(), running_.end(), [&](const RunningApplication& candidate) {
        return application.processIdentifier != 0 && candidate.processIdentifier == application.processIdentifier;
    });
    if (same != running_.end())
        *same = application;
    else
        running_.push_back(application);
}

void SimWorkspace::terminate(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    std::erase_if(running_, [&](const RunningApplication& application) {
        return application.processIdentifier == processIdentifier;
    });
    // Clearing the front under the same lock keeps readers from seeing an ended application there.
    // Observers are not notified of this.
    if (frontmost_ && frontmost_->processIdentifier == processIdentifier)
        frontmost_.reset();
}

Subscription SimWorkspace::observeApplicationActivation(
    std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler)
{
    return activationObservers_.add(std::move(queue), std::move(handler));
}

void SimWorkspace::activate(RunningApplication application)
{
    {
        std::lock_guard lock(mutex_);
        if (frontmost_ == application)
            return;
        // Whole records are compared, so a changed record with a known process identifier goes
        // through launchLocked and replaces the old one. An equal record with identifier 0 is not
        // added twice.
        const bool running = std::any_of(running_.begin(), running_.end(),
                                         [&](const RunningApplication& candidate) { return candidate == application; });
        if (!running)
            launchLocked(application);
        frontmost_ = application;
    }
    // Notified outside the block, since a handler reading this workspace on the same thread would
    // otherwise meet a mutex_ it already holds.
    activationObservers_.notify(application);
}

void SimWorkspace::postActivationWithoutApplication() { activationObservers_.notify(std::nullopt); }

} // namespace platform
