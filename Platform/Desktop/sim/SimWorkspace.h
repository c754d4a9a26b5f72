#pragma once

#include "Platform/Desktop/Workspace.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

// A desktop whose frontmost application a script chooses. It starts empty,
// with no application in front (the demo desktop). As on the real desktop,
// bringing the application that is already in front forward again says
// nothing to the observers.
class SimWorkspace final : public Workspace {
public:
    SimWorkspace() = default;
    SimWorkspace(const SimWorkspace&) = delete;
    SimWorkspace& operator=(const SimWorkspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() const override;
    [[nodiscard]] Subscription observeApplicationActivation(
        std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler) override;

    // Brings `application` to the front and tells every observer.
    void activate(RunningApplication application);
    // An activation notice that does not name its application: observers get
    // nothing, and what is in front stays as it was.
    void postActivationWithoutApplication();

private:
    struct Observer;
    // Shared with the subscriptions, which may outlive the workspace.
    struct State {
        std::mutex mutex;
        std::optional<RunningApplication> frontmost;
        std::map<std::uint64_t, std::shared_ptr<Observer>> observers;
        std::uint64_t nextId = 1;
    };
    void notify(const std::optional<RunningApplication>& application);

    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace platform
