// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Platform/Desktop/sim/SimObserverList.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// A desktop whose applications and frontmost application a script chooses.
// It starts empty, with nothing running and nothing in front (the demo
// desktop). As on the real desktop, bringing the application that is already
// in front forward again says nothing to the observers, an application must
// run to come to the front, and one that ends leaves the front.
class SimWorkspace final : public Workspace {
public:
    SimWorkspace() = default;
    SimWorkspace(const SimWorkspace&) = delete;
    SimWorkspace& operator=(const SimWorkspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    [[nodiscard]] Subscription observeApplicationActivation(
        std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler) override;

    // Starts `application` behind the one in front; an application with
    // the same process identifier is replaced.
    void launch(RunningApplication application);
    // Ends the application with this process identifier; when it was in
    // front, nothing is in front afterwards.
    void terminate(pid_t processIdentifier);
    // Brings `application` to the front, launching it first when no
    // application with its process identifier runs, and tells every observer.
    void activate(RunningApplication application);
    // An activation notice that does not name its application: observers get
    // nothing, and what is in front stays as it was.
    void postActivationWithoutApplication();

private:
    // Under mutex_.
    void launchLocked(const RunningApplication& application);

    mutable std::mutex mutex_;
    std::optional<RunningApplication> frontmost_;
    std::vector<RunningApplication> running_; // launch order
    SimObserverList<std::optional<RunningApplication>> activationObservers_;
};

} // namespace platform
