// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/sim/SimFileSearch.h"

#include <atomic>

namespace platform {

// Answers a search from scripted items instead of a file system. The answer and its delay are
// settled when the request is made, under the mutex the setters and the query record share, so
// later script or setDelay calls do not change a search under way. The queue then delivers the
// answer, unless the subscription's callable has set the shared flag by that time. An unscripted
// query completes with no items.
Subscription SimFileSearch::search(FileSearchRequest request, std::shared_ptr<Queue> queue, Completion done)
{
    std::vector<FoundFile> found;
    Duration delay{};
    {
        std::lock_guard lock(mutex_);
        queries_.push_back(request.query);
        delay = delay_;
        if (const auto scripted = scripted_.find(request.query); scripted != scripted_.end()) {
            for (const FoundFile& item : scripted->second) {
                if (found.size() >= request.limit)
                    break;
                // Runs with mutex_ held, so the filter must not call back into this object.
                // Refused items use up none of the limit.
                if (!request.accepts || request.accepts(item.path.lexically_relative(home_)))
                    found.push_back(item);
            }
        }
    }
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    queue->asyncAfter(delay, [cancelled, found = std::move(found), done = std::move(done)]() mutable {
        if (!cancelled->load())
            done(std::move(found));
    });
    return Subscription([cancelled] { cancelled->store(true); });
}

void SimFileSearch::script(std::string query, std::vector<FoundFile> found)
{
    std::lock_guard lock(mutex_);
    scripted_[std::move(query)] = std::move(found);
}

void SimFileSearch::setDelay(Duration delay)
{
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

std::vector<std::string> SimFileSearch::queries() const
{
    std::lock_guard lock(mutex_);
    return queries_;
}

} // namespace platform
