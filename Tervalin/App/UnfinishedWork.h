// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace tervalin::app {

// What the user made that is still being made or saved when the application
// is asked to end (a recording): each piece is asked to finish, and the
// application ends once all have, or once `limit` has passed without any of
// them getting further, whichever comes first. The main queue keeps serving
// meanwhile, so nothing waits on it. Main queue only.
class UnfinishedWork {
public:
    // Asked to finish; calls `finished` once, on the main queue, when it has,
    // and `moved`, on the main queue, each time it got further meanwhile (a
    // slow piece is not a stuck one): the limit counts from then.
    using Finish = std::function<void(std::function<void()> finished, std::function<void()> moved)>;

    // A recording's stop gives up on an encoder that took no frame for 10 s;
    // the move into the chosen folder comes after it.
    static constexpr platform::Duration quitLimit = platform::seconds(12);

    UnfinishedWork(std::shared_ptr<platform::Queue> mainQueue, platform::Duration limit = quitLimit);
    UnfinishedWork(const UnfinishedWork&) = delete;
    UnfinishedWork& operator=(const UnfinishedWork&) = delete;

    // For the life of the process.
    void add(Finish finish);
    // Asks every piece to finish, then calls `quit` once. Asked again while
    // it waits, it waits on: the limit bounds the wait for a piece that does
    // not move.
    void finishThenQuit(std::function<void()> quit);

private:
    struct Ending;

    std::shared_ptr<platform::Queue> mainQueue_;
    platform::Duration limit_;
    std::vector<Finish> pieces_;
    std::shared_ptr<Ending> ending_;
};

} // namespace tervalin::app
