// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tervalin::app {

// Frames handed out to be filled and given back when their last holder lets
// go (on any thread, the pool may be gone by then), so a long run of
// same-sized frames reuses a few blocks of memory instead of allocating and
// faulting in a fresh one for every frame.
class FramePool {
public:
    // At most `kept` idle frames are held; the others are freed.
    explicit FramePool(std::size_t kept);

    // An idle frame, its pixels whatever its last user left there, or a new
    // empty one.
    std::shared_ptr<platform::CapturedImage> take();

private:
    struct Shelf {
        std::mutex mutex;
        std::vector<std::unique_ptr<platform::CapturedImage>> idle;
        std::size_t kept = 0;
    };
    std::shared_ptr<Shelf> shelf_;
};

} // namespace tervalin::app
