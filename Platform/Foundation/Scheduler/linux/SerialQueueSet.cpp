// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/SerialQueueSet.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include <algorithm>
#include <chrono>

namespace platform {

// Makes serial queues and remembers them by weak reference, so the list never keeps one alive.
// shutDownAll turns the references that still hold into strong ones, then ends those queues one
// after another against a single deadline.
std::shared_ptr<Queue> SerialQueueSet::make(std::string label)
{
    auto queue = std::make_shared<SerialQueueThread>(std::move(label));
    std::lock_guard lock(mutex_);
    if (queues_.size() >= sweepAt_) {
        std::erase_if(queues_, [](const std::weak_ptr<SerialQueueThread>& made) { return made.expired(); });
        // With 10 queues left the next sweep comes at 20 entries, with 3 left at 16.
        sweepAt_ = std::max<std::size_t>(16, queues_.size() * 2);
    }
    queues_.push_back(queue);
    return queue;
}

bool SerialQueueSet::shutDownAll(Duration limit)
{
    // Strong references are collected first so that the mutex is free during the waits and make()
    // is not held up.
    std::vector<std::shared_ptr<SerialQueueThread>> living;
    {
        std::lock_guard lock(mutex_);
        for (const auto& made : queues_)
            if (auto queue = made.lock())
                living.push_back(std::move(queue));
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = true;
    for (const auto& queue : living) {
        const auto left = std::max<Duration>(deadline - std::chrono::steady_clock::now(), Duration::zero());
        // shutDown stands before the && so that it is called even after an earlier queue failed to
        // end.
        ended = queue->shutDown(left) && ended;
    }
    return ended;
}

} // namespace platform
