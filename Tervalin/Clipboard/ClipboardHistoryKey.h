// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"

#include "Platform/Crypto/SecretBytes.h"
#include "Platform/Secrets/SecretStore.h"

#include <deque>
#include <functional>

namespace tervalin::app {

struct ClipboardKeyAnswer {
    enum class Status {
        key,
        // The keeper is locked: there may be a key that cannot be had now.
        locked,
        // No keeper of secrets answers.
        unavailable,
        // The keeper had no key and refused to store a new one.
        refused,
        // The keeper holds something under the key's name that is no key
        // (empty, or not 32 bytes): the file it sealed cannot be opened, and
        // no other key is made while it is there.
        damaged,
    };
    Status status = Status::unavailable;
    // The 32 key bytes with `key`; empty otherwise.
    platform::SecretBytes key;
};

// The key of the clipboard history's file, kept in the user's keeper of
// secrets and never in memory between uses. A new key is made only when an
// unlocked keeper has none: a locked keeper, which cannot tell whether it
// holds one, never gets a second key. One request runs at a time, so two
// requests can never both make a key. Main thread only.
class ClipboardHistoryKey {
public:
    // Service "com.caldremon.tervalin.clipboard-history", account "aes-key".
    static const platform::SecretName secretName;

    explicit ClipboardHistoryKey(platform::SecretStore& secrets) : secrets_(secrets) {}

    // Answers on the main queue, after the requests before it.
    void request(std::function<void(ClipboardKeyAnswer)> reply);

private:
    void runNext();
    void answer(ClipboardKeyAnswer answer);

    platform::SecretStore& secrets_;
    std::deque<std::function<void(ClipboardKeyAnswer)>> waiting_;
    bool running_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
