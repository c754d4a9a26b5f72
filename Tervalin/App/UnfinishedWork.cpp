// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/UnfinishedWork.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <utility>

namespace tervalin::app {

struct UnfinishedWork::Ending {
    std::function<void()> quit;
    std::size_t waiting = 0;
    platform::WorkItem deadline;

    void end()
    {
        deadline.cancel();
        if (auto call = std::exchange(quit, nullptr))
            call();
    }
};

UnfinishedWork::UnfinishedWork(std::shared_ptr<platform::Queue> mainQueue, platform::Duration limit)
    : mainQueue_(std::move(mainQueue)), limit_(limit)
{
}

void UnfinishedWork::add(Finish finish) { pieces_.push_back(std::move(finish)); }

void UnfinishedWork::finishThenQuit(std::function<void()> quit)
{
    if (ending_)
        return;
    ending_ = std::make_shared<Ending>();
    ending_->quit = std::move(quit);
    ending_->waiting = pieces_.size() + 1;
    const auto oneFinished = [ending = ending_] {
        if (ending->waiting > 0 && --ending->waiting == 0)
            ending->end();
    };
    ending_->deadline = mainQueue_->asyncAfter(limit_, [ending = ending_] {
        vantrel::core::VantrelLogger::app().error("Quitting before all work was saved: it took too long");
        ending->end();
    });
    for (const Finish& piece : pieces_) {
        // Each piece answers once, whatever it calls.
        auto answered = std::make_shared<bool>(false);
        piece([oneFinished, answered] {
            if (!std::exchange(*answered, true))
                oneFinished();
        });
    }
    // The pieces that finished at once, and none at all, end it here.
    oneFinished();
}

} // namespace tervalin::app
