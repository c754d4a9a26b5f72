// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Notify/sim/SimNotifyBus.h"

#include "Platform/Notify/NotifyDelivery.h"

#include <vector>

namespace platform {

// Hands a post to the deliveries registered under exactly that name, in the order they were added.
// The matches are copied under the mutex and delivered after it is released, so a delivery that
// calls back into the bus does not deadlock.
void SimNotifyBus::post(std::string_view name)
{
    std::vector<std::shared_ptr<NotifyDelivery>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, entry] : entries_) {
            if (entry.name == name)
                matching.push_back(entry.delivery);
        }
    }
    for (const auto& delivery : matching)
        delivery->deliver();
}

std::uint64_t SimNotifyBus::add(std::string name, std::shared_ptr<NotifyDelivery> delivery)
{
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    entries_.emplace(id, Entry{std::move(name), std::move(delivery)});
    return id;
}

void SimNotifyBus::remove(std::uint64_t id)
{
    // Declared before the lock, so it is destroyed after the unlock: a last reference ends without
    // the mutex held.
    std::shared_ptr<NotifyDelivery> removed;
    std::lock_guard lock(mutex_);
    if (auto entry = entries_.find(id); entry != entries_.end()) {
        removed = std::move(entry->second.delivery);
        entries_.erase(entry);
    }
}

} // namespace platform
