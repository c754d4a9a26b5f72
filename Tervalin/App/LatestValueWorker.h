// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tervalin::app {

// Applies the values handed to it one at a time, in the order given, on a
// serial queue of its own. A value that is still waiting when a newer one
// comes is replaced by it, so after a burst of changes the last one is
// applied last and nothing is applied twice for nothing. Submit from any
// thread; `apply` runs on the worker's queue.
template <typename T>
class LatestValueWorker {
public:
    LatestValueWorker(std::shared_ptr<platform::Queue> queue, std::function<void(const T&)> apply)
        : state_(std::make_shared<State>(std::move(queue), std::move(apply)))
    {
    }

    void submit(T value)
    {
        std::lock_guard lock(state_->mutex);
        state_->pending = std::move(value);
        if (state_->draining)
            return;
        state_->draining = true;
        state_->queue->async([state = state_] { drain(*state); });
    }

    // At the end of the program: see platform::Queue::shutDown.
    bool shutDown(platform::Duration limit) { return state_->queue->shutDown(limit); }

private:
    struct State {
        State(std::shared_ptr<platform::Queue> q, std::function<void(const T&)> a)
            : queue(std::move(q)), apply(std::move(a))
        {
        }
        std::shared_ptr<platform::Queue> queue;
        std::function<void(const T&)> apply;
        std::mutex mutex;
        std::optional<T> pending;
        bool draining = false;
    };

    static void drain(State& state)
    {
        for (;;) {
            std::optional<T> next;
            {
                std::lock_guard lock(state.mutex);
                if (!state.pending) {
                    state.draining = false;
                    return;
                }
                next = std::exchange(state.pending, std::nullopt);
            }
            state.apply(*next);
        }
    }

    std::shared_ptr<State> state_;
};

} // namespace tervalin::app
