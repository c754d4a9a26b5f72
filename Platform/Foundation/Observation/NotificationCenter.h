// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Named notifications within one process. Observers run synchronously on the
// posting thread, in the order they were added. Every member may be called
// from any thread, and from inside a handler.
//
// Once cancelling an observer's subscription has returned, its handler is
// not called again and is not running on any other thread, so a handler may
// use its owner until the owner releases the subscription. (Cancelling from
// inside the handler itself returns at once.) The subscription may outlive
// the centre.
class NotificationCenter {
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    void post(std::string_view name);
    Subscription addObserver(std::string name, std::function<void()> handler);

private:
    class Observer;
    struct Registry;

    std::shared_ptr<Registry> registry_;
};

} // namespace platform
