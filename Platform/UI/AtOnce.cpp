// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/AtOnce.h"

#include <QThreadPool>

#include <atomic>
#include <latch>
#include <memory>

namespace platform {

void forEachAtOnce(int count, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    struct Shared {
        Shared(int total, const std::function<void(int)>& job) : count(total), work(job), done(total) {}
        const int count;
        const std::function<void(int)>& work;
        std::atomic<int> next{0};
        std::latch done;

        void run()
        {
            // Touches `work` only for an index taken, which the caller waits
            // for: a helper that starts late finds none and leaves.
            for (int index = next++; index < count; index = next++) {
                work(index);
                done.count_down();
            }
        }
    };
    auto shared = std::make_shared<Shared>(count, work);
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int helper = 1; helper < count; ++helper) {
        if (!pool->tryStart([shared] { shared->run(); }))
            break;
    }
    shared->run();
    shared->done.wait();
}

} // namespace platform
