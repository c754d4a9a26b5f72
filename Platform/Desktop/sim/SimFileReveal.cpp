// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimFileReveal.h"

namespace platform {

// Both kinds of request go through record(), which logs them under the mutex and then queues the
// completion with the scripted answer.
void SimFileReveal::revealFile(const std::filesystem::path& item, std::shared_ptr<Queue> queue, Completion done)
{
    record({Request::Kind::revealFile, item}, queue, std::move(done));
}

void SimFileReveal::openFolder(const std::filesystem::path& folder, std::shared_ptr<Queue> queue, Completion done)
{
    record({Request::Kind::openFolder, folder}, queue, std::move(done));
}

void SimFileReveal::record(Request request, const std::shared_ptr<Queue>& queue, Completion done)
{
    // Copied in the same locked step that logs the request, so a later setAnswer() does not alter
    // a completion already waiting.
    DesktopOpenResult answer;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
        answer = answer_;
    }
    // Without a completion nothing is queued, and the queue pointer is not used.
    if (done)
        queue->async([done = std::move(done), answer] { done(answer); });
}

void SimFileReveal::setAnswer(DesktopOpenResult answer)
{
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

std::vector<SimFileReveal::Request> SimFileReveal::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

} // namespace platform
