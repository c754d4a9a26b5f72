// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Secrets/SecretStore.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A keeper of secrets that a test scripts: one default collection that can be
// locked, an unlock prompt that the "user" grants or refuses, a keeper that
// is not there or refuses to store. Answers come on the main queue, never
// within the call; while replies are held (a prompt waiting on the user) they
// wait until released.
class SimSecretStore final : public SecretStore {
public:
    explicit SimSecretStore(std::shared_ptr<Queue> mainQueue);

    void find(const SecretName& name, std::function<void(SecretLookup)> reply) override;
    void store(const SecretName& name, const SecretBytes& secret, const std::string& label,
               std::function<void(SecretStoreStatus)> reply) override;
    Subscription observeUnlocked(std::function<void()> unlocked) override;

    // --- Script.
    void setAvailable(bool available) { available_ = available; }
    void lock() { locked_ = true; }
    // The user unlocks the collection (through another program): observers
    // hear of it.
    void unlock();
    // Whether the user answers an unlock prompt by unlocking; refused by
    // default.
    void setGrantsUnlock(bool grants) { grantsUnlock_ = grants; }
    void setRefusesStores(bool refuses) { refusesStores_ = refuses; }
    void holdReplies(bool hold) { holdReplies_ = hold; }
    // Delivers the held replies, in order.
    void releaseReplies();
    std::size_t heldReplies() const { return held_.size(); }

    // --- What the keeper holds and was asked.
    void putSecret(const SecretName& name, SecretBytes secret) { items_[key(name)] = std::move(secret); }
    void removeSecret(const SecretName& name) { items_.erase(key(name)); }
    std::optional<SecretBytes> secret(const SecretName& name) const;
    std::size_t itemCount() const { return items_.size(); }
    bool isLocked() const { return locked_; }
    int lookups() const { return lookups_; }
    int storeRequests() const { return storeRequests_; }
    // Unlock prompts shown so far.
    int prompts() const { return prompts_; }

private:
    using Key = std::pair<std::string, std::string>;
    static Key key(const SecretName& name) { return {name.service, name.account}; }
    // Whether the collection is (now) unlocked, prompting when it is locked.
    bool unlockIfNeeded();
    void deliver(std::function<void()> reply);
    void notifyUnlocked();

    std::shared_ptr<Queue> mainQueue_;
    std::map<Key, SecretBytes> items_;
    bool available_ = true;
    bool locked_ = false;
    bool grantsUnlock_ = false;
    bool refusesStores_ = false;
    bool holdReplies_ = false;
    std::vector<std::function<void()>> held_;
    int lookups_ = 0;
    int storeRequests_ = 0;
    int prompts_ = 0;
    struct Observers;
    std::shared_ptr<Observers> observers_;
};

} // namespace platform
