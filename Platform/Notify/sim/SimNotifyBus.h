// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class NotifyDelivery;

// The user session that in-memory notifications travel through. Every
// SimNotify attached to one bus stands for a process of that session and
// sees the posts of all of them.
class SimNotifyBus {
public:
    void post(std::string_view name);

    std::uint64_t add(std::string name, std::shared_ptr<NotifyDelivery> delivery);
    void remove(std::uint64_t id);

private:
    struct Entry {
        std::string name;
        std::shared_ptr<NotifyDelivery> delivery;
    };

    std::mutex mutex_;
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t nextId_ = 1;
};

} // namespace platform
