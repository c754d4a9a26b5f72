// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class SerialQueueThread;

// The serial queues one real scheduler made, kept weakly, so that a program
// that ends can end all that are left at once, before it takes apart what
// their work uses. Every member may be called from any thread.
class SerialQueueSet {
public:
    std::shared_ptr<Queue> make(std::string label);
    // Shuts down every queue made here that still exists (see
    // Queue::shutDown), all within `limit`; whether every one ended.
    bool shutDownAll(Duration limit);

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<SerialQueueThread>> queues_;
    // Gone queues are swept out whenever the list has doubled since.
    std::size_t sweepAt_ = 16;
};

} // namespace platform
