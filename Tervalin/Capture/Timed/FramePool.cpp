// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/FramePool.h"

namespace tervalin::app {

// Lends frames through shared pointers whose deleter puts them back on a mutex-guarded shelf,
// which the pool and its outstanding frames own together.
FramePool::FramePool(std::size_t kept) : shelf_(std::make_shared<Shelf>())
{
    shelf_->kept = kept;
}

std::shared_ptr<platform::CapturedImage> FramePool::take()
{
    std::unique_ptr<platform::CapturedImage> frame;
    {
        std::lock_guard lock(shelf_->mutex);
        if (!shelf_->idle.empty()) {
            frame = std::move(shelf_->idle.back());
            shelf_->idle.pop_back();
        }
    }
    if (!frame)
        frame = std::make_unique<platform::CapturedImage>();
    return {frame.release(), [shelf = shelf_](platform::CapturedImage* given) {
                // Declared before the lock, so it is destroyed after the unlock: a frame that
                // finds the shelf full is freed without holding up other threads.
                std::unique_ptr<platform::CapturedImage> back(given);
                std::lock_guard lock(shelf->mutex);
                if (shelf->idle.size() < shelf->kept)
                    shelf->idle.push_back(std::move(back));
            }};
}

} // namespace tervalin::app
