// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

namespace platform {

// The one watcher of something that changes on any thread. watch() puts a
// new watcher in place of the last; the replaced one's subscription then
// cancels nothing. tell() calls the watcher with the lock held, so once a
// cancel has returned the watcher neither runs nor is called again (and it
// must not cancel itself from inside). Keep it apart from its owner's other
// locks: a watcher may call back into the owner. The subscription must not
// outlive the SoleWatcher.
template <typename... Args>
class SoleWatcher {
public:
    [[nodiscard]] Subscription watch(std::function<void(Args...)> watcher)
    {
        std::lock_guard lock(mutex_);
        watcher_ = std::move(watcher);
        const std::uint64_t id = ++id_;
        return Subscription([this, id] {
            std::lock_guard cancelling(mutex_);
            if (id_ == id)
                watcher_ = nullptr;
        });
    }

    void tell(Args... args)
    {
        std::lock_guard lock(mutex_);
        if (watcher_)
            watcher_(args...);
    }

private:
    std::mutex mutex_;
    std::function<void(Args...)> watcher_;
    std::uint64_t id_ = 0;
};

} // namespace platform
