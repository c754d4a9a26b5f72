// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Notify/sim/SimNotify.h"

#include "Platform/Notify/NotifyDelivery.h"

#include <map>
#include <mutex>

namespace platform {

// The registrations this "process" made, so that they end with it.
class SimNotify::Registrations {
public:
    explicit Registrations(std::shared_ptr<SimNotifyBus> bus) : bus_(std::move(bus)) {}

    std::uint64_t add(std::string name, const std::shared_ptr<NotifyDelivery>& delivery)
    {
        // Held over both steps, so removeAll on another thread sees a registration either not at
        // all or with its entry here.
        std::lock_guard lock(mutex_);
        const std::uint64_t id = bus_->add(std::move(name), delivery);
        owned_.emplace(id, delivery);
        return id;
    }

    void remove(std::uint64_t id)
    {
        {
            std::lock_guard lock(mutex_);
            owned_.erase(id);
        }
        bus_->remove(id);
    }

    void removeAll()
    {
        // Taken out first so that closing happens without the mutex: close may wait for a running
        // handler, and that handler may release a subscription, which needs the mutex in remove.
        std::map<std::uint64_t, std::shared_ptr<NotifyDelivery>> owned;
        {
            std::lock_guard lock(mutex_);
            owned.swap(owned_);
        }
        for (const auto& [id, delivery] : owned) {
            bus_->remove(id);
            delivery->close();
        }
    }

private:
    const std::shared_ptr<SimNotifyBus> bus_;
    std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<NotifyDelivery>> owned_;
};

SimNotify::SimNotify(std::shared_ptr<SimNotifyBus> bus)
    : bus_(std::move(bus)), registrations_(std::make_shared<Registrations>(bus_))
{
}

SimNotify::~SimNotify() { registrations_->removeAll(); }

void SimNotify::post(std::string_view name) { bus_->post(name); }

Subscription SimNotify::registerHandler(std::string name, std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    auto delivery = std::make_shared<NotifyDelivery>(std::move(queue), std::move(handler));
    const std::uint64_t id = registrations_->add(std::move(name), delivery);
    // The weak pointer lets a subscription outlive this object without keeping the list alive. The
    // delivery is held directly, so it can be closed even then.
    return Subscription([weakRegistrations = std::weak_ptr<Registrations>(registrations_), id, delivery] {
        if (auto registrations = weakRegistrations.lock())
            registrations->remove(id);
        // May be the second close, after removeAll has done one; it then finds the handler already
        // released and changes nothing.
        delivery->close();
    });
}

} // namespace platform
