// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Observation/NotificationCenter.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// One registration. It tracks which threads are inside its handler so that
// cancel() can wait for them to leave.
class NotificationCenter::Observer {
public:
    explicit Observer(std::function<void()> handler) : handler_(std::move(handler)) {}

    // The check of active_ and the entry in running_ happen under one lock, so a concurrent
    // cancel() either prevents the call or sees it and waits.
    void deliver()
    {
        {
            std::lock_guard lock(mutex_);
            if (!active_)
                return;
            running_.push_back(std::this_thread::get_id());
        }
        // Runs also when the handler throws; a leftover entry would make a later cancel() from
        // another thread wait forever.
        struct LeaveOnExit {
            Observer& observer;
            ~LeaveOnExit() { observer.leave(); }
        } leave{*this};
        // Called without mutex_, so the handler can cancel itself or post the same name again.
        handler_();
    }

    // Returns once no other thread is inside the handler. A call on this
    // thread (cancelling from within the handler, or from a handler it
    // posted to) is not waited for: it would never end.
    void cancel()
    {
        std::unique_lock lock(mutex_);
        active_ = false;
        const auto self = std::this_thread::get_id();
        // A thread appears once per nested call: with A, A and B in running_, a cancel() on A
        // waits for B only.
        left_.wait(lock, [&] { return std::all_of(running_.begin(), running_.end(), [&](auto id) { return id == self; }); });
    }

private:
    void leave()
    {
        std::lock_guard lock(mutex_);
        // Removes a single entry, so ending a nested call leaves the outer call on this thread
        // recorded.
        running_.erase(std::find(running_.begin(), running_.end(), std::this_thread::get_id()));
        left_.notify_all();
    }

    const std::function<void()> handler_;
    std::mutex mutex_;
    std::condition_variable left_;
    bool active_ = true;
    std::vector<std::thread::id> running_;
};

struct NotificationCenter::Registry {
    std::mutex mutex;
    // Each vector keeps the order of adding. std::less<> allows lookup by string_view without
    // building a string.
    std::map<std::string, std::vector<std::shared_ptr<Observer>>, std::less<>> observersByName;
};

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::post(std::string_view name)
{
    std::vector<std::shared_ptr<Observer>> observers;
    {
        std::lock_guard lock(registry_->mutex);
        auto found = registry_->observersByName.find(name);
        if (found == registry_->observersByName.end())
            return;
        // A copy, so handlers run without the registry lock and may add or cancel observers. One
        // added meanwhile waits for the next post; one cancelled is skipped by deliver().
        observers = found->second;
    }
    for (const auto& observer : observers)
        observer->deliver();
}

Subscription NotificationCenter::addObserver(std::string name, std::function<void()> handler)
{
    auto observer = std::make_shared<Observer>(std::move(handler));
    {
        std::lock_guard lock(registry_->mutex);
        registry_->observersByName[name].push_back(observer);
    }
    // The weak pointer lets the subscription outlive the centre; the handler is then still
    // cancelled and only the removal is skipped.
    return Subscription([weakRegistry = std::weak_ptr<Registry>(registry_), name = std::move(name), observer] {
        // Must come before the registry lock is taken: cancel() may wait for a handler that itself
        // needs that lock to post or subscribe, and holding it here would deadlock.
        observer->cancel();
        auto registry = weakRegistry.lock();
        if (!registry)
            return;
        std::lock_guard lock(registry->mutex);
        auto found = registry->observersByName.find(name);
        if (found == registry->observersByName.end())
            return;
        std::erase(found->second, observer);
        if (found->second.empty())
            registry->observersByName.erase(found);
    });
}

} // namespace platform
