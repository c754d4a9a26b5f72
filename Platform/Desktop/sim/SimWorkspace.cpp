#include "Platform/Desktop/sim/SimWorkspace.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace platform {

struct SimWorkspace::Observer {
    std::shared_ptr<Queue> queue;
    std::function<void(const std::optional<RunningApplication>&)> handler;
    std::atomic<bool> active{true};
};

std::optional<RunningApplication> SimWorkspace::frontmostApplication() const
{
    std::lock_guard lock(state_->mutex);
    return state_->frontmost;
}

std::vector<RunningApplication> SimWorkspace::runningApplications() const
{
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

void SimWorkspace::launch(RunningApplication application)
{
    std::lock_guard lock(state_->mutex);
    launchLocked(application);
}

void SimWorkspace::launchLocked(const RunningApplication& application)
{
    auto& running = state_->running;
    const auto same = std::find_if(running.begin(), running.end(), [&](const RunningApplication& candidate) {
        return candidate.processIdentifier == application.processIdentifier;
    });
    if (same != running.end())
        *same = application;
    else
        running.push_back(application);
}

void SimWorkspace::terminate(pid_t processIdentifier)
{
    std::lock_guard lock(state_->mutex);
    std::erase_if(state_->running, [&](const RunningApplication& application) {
        return application.processIdentifier == processIdentifier;
    });
    if (state_->frontmost && state_->frontmost->processIdentifier == processIdentifier)
        state_->frontmost.reset();
}

Subscription SimWorkspace::observeApplicationActivation(
    std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler)
{
    auto observer = std::make_shared<Observer>();
    observer->queue = std::move(queue);
    observer->handler = std::move(handler);
    std::uint64_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        state_->observers.emplace(id, observer);
    }
    return Subscription([weakState = std::weak_ptr<State>(state_), id, weak = std::weak_ptr<Observer>(observer)] {
        if (auto alive = weak.lock())
            alive->active.store(false);
        if (auto state = weakState.lock()) {
            std::lock_guard lock(state->mutex);
            state->observers.erase(id);
        }
    });
}

void SimWorkspace::activate(RunningApplication application)
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->frontmost == application)
            return;
        const bool running = std::any_of(state_->running.begin(), state_->running.end(),
                                         [&](const RunningApplication& candidate) { return candidate == application; });
        if (!running)
            launchLocked(application);
        state_->frontmost = application;
    }
    notify(application);
}

void SimWorkspace::postActivationWithoutApplication() { notify(std::nullopt); }

void SimWorkspace::notify(const std::optional<RunningApplication>& application)
{
    std::vector<std::shared_ptr<Observer>> observers;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [id, observer] : state_->observers)
            observers.push_back(observer);
    }
    for (const auto& observer : observers) {
        observer->queue->async([observer, application] {
            if (observer->active.load())
                observer->handler(application);
        });
    }
}

} // namespace platform
