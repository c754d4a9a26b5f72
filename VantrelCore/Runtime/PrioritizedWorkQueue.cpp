// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/PrioritizedWorkQueue.h"

#include <utility>

namespace vantrel::core {

// Keeps two deques behind one mutex and empties them from a single drain loop on the given queue.
// submit() adds an item and dispatches a drain only if none is running. drain() chooses afresh
// before each item and stops once both deques are empty.
PrioritizedWorkQueue::PrioritizedWorkQueue(std::shared_ptr<platform::Queue> queue)
    : state_(std::make_shared<State>(std::move(queue)))
{
}

void PrioritizedWorkQueue::submit(bool interactive, std::function<void()> work)
{
    bool wasRunning = false;
    {
        std::lock_guard lock(state_->mutex);
        (interactive ? state_->interactive : state_->background).push_back(std::move(work));
        // Set under the same lock as the push: a stopping drain either sees the new item or has
        // already cleared the flag, so no item is left waiting.
        wasRunning = std::exchange(state_->running, true);
    }
    // The drain holds the state, so submitted work outlives this object.
    if (!wasRunning)
        state_->queue->async([state = state_] { drain(state); });
}

void PrioritizedWorkQueue::drain(const std::shared_ptr<State>& state)
{
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(state->mutex);
            auto& pending = !state->interactive.empty() ? state->interactive : state->background;
            if (pending.empty()) {
                state->running = false;
                return;
            }
            work = std::move(pending.front());
            pending.pop_front();
        }
        work();
    }
}

} // namespace vantrel::core
