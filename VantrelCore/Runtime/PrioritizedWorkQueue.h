// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::core {

// Runs work one item at a time on a serial queue, interactive work before
// background work: after every item, any waiting interactive item goes ahead
// of all waiting background items; within each class items run first in,
// first out. The window agent funnels its Accessibility work through one, so
// a click is not stuck behind a full inventory refresh.
class PrioritizedWorkQueue {
public:
    explicit PrioritizedWorkQueue(std::shared_ptr<platform::Queue> queue);
    PrioritizedWorkQueue(const PrioritizedWorkQueue&) = delete;
    PrioritizedWorkQueue& operator=(const PrioritizedWorkQueue&) = delete;

    // Returns at once; safe from any thread, also from work of this queue.
    // Work already submitted still runs after the PrioritizedWorkQueue is
    // gone, for as long as its queue lives.
    void submit(bool interactive, std::function<void()> work);

private:
    struct State {
        explicit State(std::shared_ptr<platform::Queue> q) : queue(std::move(q)) {}

        const std::shared_ptr<platform::Queue> queue;
        std::mutex mutex; // never held while work runs
        std::deque<std::function<void()>> interactive;
        std::deque<std::function<void()>> background;
        bool running = false; // a drain is dispatched and has not finished
    };

    static void drain(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

} // namespace vantrel::core
