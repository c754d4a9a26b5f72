// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

// The observers of one kind of simulated system notice, each called on its
// own queue as the real notice centres do. A call already waiting on a queue
// is dropped when its subscription ends first. Subscriptions may outlive the
// list. Every member may be called from any thread.
template <typename... Args>
class SimObserverList {
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Subscription add(std::shared_ptr<Queue> queue, Handler handler)
    {
        auto observer = std::make_shared<Observer>(std::move(queue), std::move(handler));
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

    // Queues one call per observer registered now.
    void notify(const Args&... args) const
    {
        std::vector<std::shared_ptr<Observer>> observers;
        {
            std::lock_guard lock(state_->mutex);
            for (const auto& entry : state_->observers)
                observers.push_back(entry.second);
        }
        for (const auto& observer : observers) {
            observer->queue->async([observer, args...] {
                if (observer->active.load())
                    observer->handler(args...);
            });
        }
    }

    std::size_t count() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->observers.size();
    }

private:
    struct Observer {
        Observer(std::shared_ptr<Queue> q, Handler h) : queue(std::move(q)), handler(std::move(h)) {}
        std::shared_ptr<Queue> queue;
        Handler handler;
        std::atomic<bool> active{true};
    };
    struct State {
        mutable std::mutex mutex;
        std::map<std::uint64_t, std::shared_ptr<Observer>> observers;
        std::uint64_t nextId = 1;
    };

    const std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace platform
