#pragma once

#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A value whose observers hear of every set(), before the value changes:
// each observer gets the new value while get() still returns the old one, so
// it can compare the two. Every set() notifies, also one that stores an equal
// value.
//
// Not thread-safe: a Published belongs to its owner's queue and is read,
// set and subscribed to there only.
//
// Observers may subscribe and cancel during a delivery: a cancelled observer
// is not called from then on (also not for the change being delivered), and
// a new one hears only of later changes. A subscription may outlive the
// Published it came from.
template <typename T>
class Published {
public:
    using Observer = std::function<void(const T& newValue)>;

    Published() = default;
    explicit Published(T initial) : value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }

    void set(T newValue) { exchange(std::move(newValue)); }

    // As set(), and hands back the value it replaced, so that an owner who
    // publishes large values can fill the next one in the room of the last.
    T exchange(T newValue)
    {
        // Delivered to the observers present now, in subscription order. The
        // list is copied so observers may change it while being called.
        const auto observers = registry_->observers;
        for (const auto& observer : observers) {
            if (observer->active)
                observer->call(newValue);
        }
        std::swap(value_, newValue);
        return newValue;
    }

    Subscription subscribe(Observer observer)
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
    struct Entry {
        explicit Entry(Observer observer) : call(std::move(observer)) {}
        Observer call;
        bool active = true;
    };
    struct Registry {
        std::vector<std::shared_ptr<Entry>> observers;
    };

    T value_{};
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

} // namespace platform
