// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Secrets/sim/SimSecretStore.h"

#include <algorithm>

namespace platform {

// Simulates a secret keeper in memory, with switches that decide how each request ends. A lookup
// or a store checks availability first, then the lock, and only then touches the items; its answer
// goes through deliver, which queues it on the main queue or keeps it until releaseReplies.
// Unlocking, by a granted prompt or by a direct call, queues a notification for the observers.
// Their list sits behind a shared pointer so that subscriptions and queued notifications can refer
// to it weakly and outlive the store.
struct SimSecretStore::Observers {
    std::uint64_t next = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> list;
};

SimSecretStore::SimSecretStore(std::shared_ptr<Queue> mainQueue)
    : mainQueue_(std::move(mainQueue)), observers_(std::make_shared<Observers>())
{
}

bool SimSecretStore::unlockIfNeeded()
{
    if (!locked_)
        return true;
    // A refused prompt counts too: with the collection locked and no grant, two lookups leave
    // prompts_ at 2 and both answer locked.
    ++prompts_;
    if (!grantsUnlock_)
        return false;
    unlock();
    return true;
}

void SimSecretStore::find(const SecretName& name, std::function<void(SecretLookup)> reply)
{
    ++lookups_;
    SecretLookup answer;
    if (!available_) {
        answer.status = SecretLookupStatus::unavailable;
    } else if (!unlockIfNeeded()) {
        answer.status = SecretLookupStatus::locked;
    } else if (const auto found = items_.find(key(name)); found != items_.end()) {
        answer.status = SecretLookupStatus::found;
        answer.secret = found->second;
    } else {
        answer.status = SecretLookupStatus::notFound;
    }
    // The answer is settled before delivery, so a held reply still reports the state at the time
    // of the request, even if the item changes before the release.
    deliver([reply = std::move(reply), answer = std::move(answer)] { reply(answer); });
}

void SimSecretStore::store(const SecretName& name, const SecretBytes& secret, const std::string&,
                           std::function<void(SecretStoreStatus)> reply)
{
    ++storeRequests_;
    SecretStoreStatus status = SecretStoreStatus::stored;
    if (!available_)
        status = SecretStoreStatus::unavailable;
    else if (!unlockIfNeeded())
        status = SecretStoreStatus::locked;
    else if (refusesStores_)
        status = SecretStoreStatus::refused;
    else
        items_[key(name)] = secret;
    deliver([reply = std::move(reply), status] { reply(status); });
}

Subscription SimSecretStore::observeUnlocked(std::function<void()> unlocked)
{
    // Ids start at 1 and are not reused, so ending a subscription removes exactly its own entry.
    const std::uint64_t id = ++observers_->next;
    observers_->list.emplace_back(id, std::move(unlocked));
    return Subscription([observers = std::weak_ptr<Observers>(observers_), id] {
        if (auto owner = observers.lock())
            std::erase_if(owner->list, [id](const auto& entry) { return entry.first == id; });
    });
}

void SimSecretStore::unlock()
{
    if (!locked_)
        return;
    locked_ = false;
    notifyUnlocked();
}

void SimSecretStore::notifyUnlocked()
{
    mainQueue_->async([observers = std::weak_ptr<Observers>(observers_)] {
        const auto owner = observers.lock();
        if (!owner)
            return;
        // Observers may end their subscription while being called.
        const auto list = owner->list;
        // Walking the copy keeps the iteration valid, while the check against the live list skips
        // observers that are gone: if observer 1 ends the subscription of observer 2, the latter
        // is not called.
        for (const auto& [id, observer] : list) {
            const bool stillThere = std::any_of(owner->list.begin(), owner->list.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
            if (stillThere)
                observer();
        }
    });
}

void SimSecretStore::deliver(std::function<void()> reply)
{
    if (holdReplies_)
        held_.push_back(std::move(reply));
    else
        mainQueue_->async(std::move(reply));
}

void SimSecretStore::releaseReplies()
{
    // Releasing leaves holdReplies_ as it is, so replies that come later are still held while it
    // is set.
    auto held = std::exchange(held_, {});
    for (auto& reply : held)
        mainQueue_->async(std::move(reply));
}

std::optional<SecretBytes> SimSecretStore::secret(const SecretName& name) const
{
    if (const auto found = items_.find(key(name)); found != items_.end())
        return found->second;
    return std::nullopt;
}

} // namespace platform
