// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/UnfinishedWork.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <utility>

namespace tervalin::app {

// Ends the application once each piece has answered or the deadline has run out. finishThenQuit
// makes one shared Ending with the count, the quit call and the deadline, and the callbacks given
// to the pieces hold it too. A finished piece lowers the count and a moving one starts the
// deadline afresh. Both ways out lead through end(), which empties `quit`, so it is called once.
struct UnfinishedWork::Ending : std::enable_shared_from_this<Ending> {
    std::shared_ptr<platform::Queue> mainQueue;
    platform::Duration limit;
    std::function<void()> quit;
    std::size_t waiting = 0;
    platform::WorkItem deadline;

    // The limit counts from now.
    void arm()
    {
        // After end() a late `moved` must not start a new deadline.
        if (!quit)
            return;
        deadline.cancel();
        deadline = mainQueue->asyncAfter(limit, [ending = shared_from_this()] {
            vantrel::core::VantrelLogger::app().error("Quitting before all work was saved: it took too long");
            ending->end();
        });
    }

    void end()
    {
        deadline.cancel();
        // Emptied before the call, so a second end(), even from inside `quit`, does nothing.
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
    // The first call's `quit` stands; a later one is dropped.
    if (ending_)
        return;
    ending_ = std::make_shared<Ending>();
    ending_->mainQueue = mainQueue_;
    ending_->limit = limit_;
    ending_->quit = std::move(quit);
    // The extra one belongs to this function: two pieces make 3, and if both answer at once 1
    // remains, so `quit` waits until the loop has asked them all.
    ending_->waiting = pieces_.size() + 1;
    const auto oneFinished = [ending = ending_] {
        if (ending->waiting > 0 && --ending->waiting == 0)
            ending->end();
    };
    ending_->arm();
    for (const Finish& piece : pieces_) {
        // Each piece answers once, whatever it calls; one that has answered
        // moves no more.
        auto answered = std::make_shared<bool>(false);
        piece(
            [oneFinished, answered] {
                if (!std::exchange(*answered, true))
                    oneFinished();
            },
            [ending = ending_, answered] {
                if (!*answered)
                    ending->arm();
            });
    }
    // The pieces that finished at once, and none at all, end it here.
    oneFinished();
}

} // namespace tervalin::app
