// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Crypto/SecretBytes.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <string>

namespace platform {

// Which secret: the service it belongs to and the account within it, the
// two attributes by which the keeper of secrets finds it.
struct SecretName {
    std::string service;
    std::string account;

    bool operator==(const SecretName&) const = default;
};

// What looking a secret up can answer.
enum class SecretLookupStatus {
    found,
    // Searched in an unlocked keeper: there is no such secret.
    notFound,
    // The secret, or the collection it would be in, is locked, and unlocking
    // it was refused, impossible, or not answered in time. Nothing can be
    // said about whether it exists.
    locked,
    // No keeper of secrets answers.
    unavailable,
};

struct SecretLookup {
    SecretLookupStatus status = SecretLookupStatus::unavailable;
    // The secret when found; empty otherwise.
    SecretBytes secret;
};

enum class SecretStoreStatus {
    stored,
    locked,
    unavailable,
    // The keeper answered and refused.
    refused,
};

// The user's keeper of secrets (a keyring): one binary secret per name, in
// the keeper's default collection. The keeper may ask the user to unlock a
// collection, so every call answers later, exactly once, on the main queue;
// nothing blocks the caller. Main thread only.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Looks the secret up, asking the keeper to unlock what holds it.
    virtual void find(const SecretName& name, std::function<void(SecretLookup)> reply) = 0;
    // Stores the secret under the name (replacing one stored before), with a
    // label the keeper shows to the user.
    virtual void store(const SecretName& name, const SecretBytes& secret, const std::string& label,
                       std::function<void(SecretStoreStatus)> reply) = 0;
    // Called on the main queue each time a collection of the keeper becomes
    // unlocked, until the subscription ends.
    virtual Subscription observeUnlocked(std::function<void()> unlocked) = 0;
};

} // namespace platform
