// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/TaskManager/SamplingTimer.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <utility>

namespace tervalin::app {

// A sampler's readings, taken on a queue of their own and handed to the
// main queue. A reading may wait for as long as another process makes it:
// a process in uninterruptible sleep (D) holds the read of its command line
// until it wakes, and the main thread, which draws the desktop, must never
// be the one waiting.
//
// One reading at a time: a sample asked for while one is being read is
// read once that one is handed over, so readings never pile up behind one
// that waits, and the last sample asked for is always read after it was
// asked for. A reading runs unjoined and owns what it reads (`Read` holds
// it), so closing the task manager or quitting during a reading that waits
// waits for nothing. Main queue only.
template <typename Sample>
class QueuedSampling {
public:
    // Fills the sample it is given (the room of an earlier one) at `now`, on
    // the queue; false when nothing could be read.
    using Read = std::function<bool(Sample& into, platform::Duration now)>;
    // Takes a sample that was read, on the main queue, and gives back room
    // for a later one.
    using Deliver = std::function<Sample(Sample read)>;

    QueuedSampling(platform::Scheduler& scheduler, std::shared_ptr<platform::Queue> queue, Read read, Deliver deliver)
        : scheduler_(scheduler), queue_(std::move(queue)), read_(std::make_shared<Read>(std::move(read))),
          deliver_(std::move(deliver))
    {
    }

    // One sample, read on the queue and delivered on the main queue.
    void request()
    {
        if (reading_) {
            again_ = true;
            return;
        }
        reading_ = true;
        auto back = lifetime_.guard([this](bool read, Sample& sample) {
            reading_ = false;
            if (read)
                room_ = deliver_(std::move(sample));
            else
                room_ = std::move(sample);
            if (std::exchange(again_, false))
                request();
        });
        platform::asyncUnjoined(queue_, [read = read_, main = scheduler_.mainQueue(), now = scheduler_.uptime(),
                                         sample = std::exchange(room_, Sample{}), back = std::move(back)]() mutable {
            const bool filled = (*read)(sample, now);
            main->async([back = std::move(back), filled, sample = std::move(sample)]() mutable { back(filled, sample); });
        });
    }

    // A sample at once, then one every `interval` seconds; started again, it
    // samples at once and keeps its one timer.
    void start(double interval)
    {
        request();
        timer_.start(scheduler_, interval, [this] { request(); });
    }
    void stop() { timer_.stop(); }
    bool isRunning() const { return timer_.isRunning(); }

private:
    platform::Scheduler& scheduler_;
    std::shared_ptr<platform::Queue> queue_;
    std::shared_ptr<Read> read_;
    Deliver deliver_;
    Sample room_{};
    bool reading_ = false;
    bool again_ = false;
    SamplingTimer timer_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
