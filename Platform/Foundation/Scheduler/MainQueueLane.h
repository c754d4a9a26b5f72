// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A lane of a program's main queue, handed to a part as the scheduler whose
// main queue it is: what the part puts on it runs on the main queue, in the
// order it was put and among the main queue's other work, as if put there.
// The lane's own work can also be run by itself, without any of the main
// queue's other work: a program whose display went away runs what its
// saving takes that way, and nothing of its windows', which would reach for
// the lost display again. Serial queues and clocks are the scheduler's.
// Every member may be called from any thread but runOwnWorkUntil, which is
// the main thread's.
class MainQueueLane final : public Scheduler {
public:
    explicit MainQueueLane(Scheduler& scheduler);
    ~MainQueueLane() override;
    MainQueueLane(const MainQueueLane&) = delete;
    MainQueueLane& operator=(const MainQueueLane&) = delete;

    // The lane. Work put with a delay runs on the main queue when it is due
    // and keeps no place in the lane; work put with none keeps its place.
    // Work synced from another thread is run by runOwnWorkUntil too.
    std::shared_ptr<Queue> mainQueue() override;
    std::shared_ptr<Queue> makeSerialQueue(std::string label) override;
    Duration uptime() const override;
    WallTime now() const override;

    // Runs the lane's work alone, in order, what comes meanwhile from any
    // thread included, until `done` holds or more than `limit` has passed
    // on the scheduler's clock, however much work still waits then; whether
    // `done` held. The main queue's other work waits, and the lane's work
    // that ran here does not run again.
    bool runOwnWorkUntil(const std::function<bool()>& done, Duration limit);

private:
    class Lane;

    Scheduler& scheduler_;
    const std::shared_ptr<Lane> lane_;
};

} // namespace platform
