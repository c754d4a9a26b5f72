// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <memory>
#include <string>
#include <thread>

namespace platform {

class RunLoop;

// A serial queue with a thread of its own, named after the end of the
// queue's label (see threadNameFor). Shared by every real scheduler, whatever
// drives its main queue. When the last reference goes, pending work is
// dropped and the thread is joined once the running item, if any, is done;
// when that happens on the queue's own thread the thread is detached instead
// and ends right after the current item.
class SerialQueueThread final : public Queue {
public:
    explicit SerialQueueThread(std::string label);
    ~SerialQueueThread() override;
    SerialQueueThread(const SerialQueueThread&) = delete;
    SerialQueueThread& operator=(const SerialQueueThread&) = delete;

    const std::string& label() const override { return label_; }
    void async(std::function<void()> work) override;
    WorkItem asyncAfter(Duration delay, std::function<void()> work) override;
    // From another thread: waits for the work to run and rethrows what it
    // threw. From the queue itself: runs it inline.
    void sync(std::function<void()> work) override;
    bool isCurrent() const override;

    // Ends the queue now, as the last reference going would: pending work is
    // dropped, the running item finishes, and later work is dropped. An owner
    // whose items reach the queue through the owner itself calls this before
    // giving the queue up, so no item finds the owner's pointer gone.
    void stop();
    // The same, waiting at most `limit` for the running item; the thread is
    // joined when it has ended by then.
    bool shutDown(Duration limit) override;

private:
    const std::string label_;
    const std::shared_ptr<RunLoop> loop_;
    std::thread thread_;
};

} // namespace platform
