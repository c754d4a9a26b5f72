// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A value whose observers hear of every set(), after the value is stored:
// get() already returns the new value while they are called, so whatever an
// observer reads or writes starts from what is now held. Observers that
// compare get the old value beside the new one (subscribeToChanges). Every
// set() notifies, also one that stores an equal value.
//
// A set() made while observers are being told of another one is stored at
// once and delivered after that delivery, in the order the sets were made;
// no set is lost and none is announced out of order.
//
// Not thread-safe: a Published belongs to its owner's queue and is read,
// set and subscribed to there only.
//
// Observers may subscribe and cancel during a delivery: a cancelled observer
// is not called from then on (also not for the change being delivered), and
// a new one hears only of changes made after it subscribed. A subscription
// may outlive the Published it came from, and an observer may destroy the
// Published it hears from.
template <typename T>
class Published {
public:
    using Observer = std::function<void(const T& newValue)>;
    using ChangeObserver = std::function<void(const T& oldValue, const T& newValue)>;

    Published() = default;
    explicit Published(T initial) : value_(std::make_shared<T>(std::move(initial))) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return *value_; }
    // The value held now, shared: a held value is never changed in place
    // (set stores a new one, exchange hands back a copy while it is shared),
    // so work on another thread may read it while this one goes on setting.
    std::shared_ptr<const T> shared() const { return value_; }

    void set(T newValue) { publish(std::move(newValue)); }

    // As set(), and hands back the value it replaced, so that an owner who
    // publishes large values can fill the next one in the room of the last:
    // whole when nothing holds it any more, else as a copy.
    T exchange(T newValue)
    {
        std::shared_ptr<T> previous = publish(std::move(newValue));
        if (previous.use_count() == 1)
            return std::move(*previous);
        return *previous;
    }

    Subscription subscribe(Observer observer)
    {
        return subscribeToChanges(
            [observer = std::move(observer)](const T&, const T& newValue) { observer(newValue); });
    }

    Subscription subscribeToChanges(ChangeObserver observer)
    {
        auto entry = std::make_shared<Entry>(std::move(observer));
        registry_->observers.push_back(entry);
        return Subscription([registry = std::weak_ptr<Registry>(registry_), weakEntry = std::weak_ptr<Entry>(entry)] {
            auto current = weakEntry.lock();
            if (!current)
                return;
            current->active = false;
            if (auto owner = registry.lock())
                std::erase(owner->observers, current);
        });
    }

private:
    // Stores the new value, then tells the observers; hands back the value
    // replaced.
    std::shared_ptr<T> publish(T newValue)
    {
        // The registry, not `this`, is used from here on: an observer may
        // destroy this Published while it is being told.
        const std::shared_ptr<Registry> registry = registry_;
        std::shared_ptr<T> previous = std::exchange(value_, std::make_shared<T>(std::move(newValue)));
        registry->pending.push_back(Change{previous, value_, registry->observers});
        if (registry->delivering)
            return previous;
        registry->delivering = true;
        struct DeliveryEnd {
            Registry& registry;
            ~DeliveryEnd()
            {
                registry.delivering = false;
                // An observer that threw leaves the later changes unsaid.
                registry.pending.clear();
            }
        } end{*registry};
        while (!registry->pending.empty()) {
            const Change change = std::move(registry->pending.front());
            registry->pending.pop_front();
            for (const auto& observer : change.observers) {
                if (observer->active)
                    observer->call(*change.before, *change.after);
            }
        }
        return previous;
    }

    struct Entry {
        explicit Entry(ChangeObserver observer) : call(std::move(observer)) {}
        ChangeObserver call;
        bool active = true;
    };
    // A set waiting to be told, with the observers present when it was made.
    struct Change {
        std::shared_ptr<const T> before;
        std::shared_ptr<const T> after;
        std::vector<std::shared_ptr<Entry>> observers;
    };
    struct Registry {
        std::vector<std::shared_ptr<Entry>> observers;
        std::deque<Change> pending;
        bool delivering = false;
    };

    // Not const, so that exchange() may hand a value nothing holds back whole.
    std::shared_ptr<T> value_ = std::make_shared<T>();
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

} // namespace platform
