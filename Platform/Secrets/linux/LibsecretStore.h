// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Secrets/SecretStore.h"

#include <memory>
#include <thread>

typedef struct _GCancellable GCancellable;

namespace platform {

// The Secret Service on the session bus (GNOME Keyring, KeePassXC, KWallet's
// bridge) through libsecret. A secret is a binary item with the attributes
// "service" and "account", stored in the default collection and found in
// any: a lookup that finds nothing answers "not found" only once every
// collection is unlocked, so a secret in a locked collection of any name
// never counts as missing.
//
// libsecret blocks while the service shows an unlock prompt, so every call
// runs on a thread of its own and answers on the main queue. A call that has
// not answered within the time limit answers `locked` (an unlock that did
// not happen in time) and is cancelled, which dismisses its prompt.
//
// Unlocked collections are seen through the service's PropertiesChanged
// signals for a collection's Locked property.
class LibsecretStore final : public SecretStore {
public:
    struct Options {
        // Long enough for a user to type a password into a prompt.
        Duration timeout = seconds(60);
    };

    LibsecretStore(Scheduler& scheduler, Options options);
    ~LibsecretStore() override;
    LibsecretStore(const LibsecretStore&) = delete;
    LibsecretStore& operator=(const LibsecretStore&) = delete;

    void find(const SecretName& name, std::function<void(SecretLookup)> reply) override;
    void store(const SecretName& name, const SecretBytes& secret, const std::string& label,
               std::function<void(SecretStoreStatus)> reply) override;
    Subscription observeUnlocked(std::function<void()> unlocked) override;

private:
    struct State;
    // Runs `work` on the service's thread and hands its answer to `reply` on
    // the main queue, or `onTimeout` once the time limit has passed.
    template <typename Answer>
    void run(std::function<Answer(GCancellable*)> work, std::function<void(Answer)> reply, Answer onTimeout);

    std::shared_ptr<Queue> mainQueue_;
    Options options_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace platform
