// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardHistoryKey.h"

#include "Platform/Crypto/AesGcm.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

// Hands out the key of the clipboard history, one request at a time in order of arrival. request
// queues the reply, runNext asks the keeper of secrets and, if it has no key, makes and stores
// one, and answer passes the result to the oldest reply and starts the next. waiting_ and running_
// carry this: the reply being served stays at the front until answer takes it. Every path through
// the callbacks must therefore reach answer exactly once, or the requests behind it wait forever.
const platform::SecretName ClipboardHistoryKey::secretName{"com.caldremon.tervalin.clipboard-history", "aes-key"};

namespace {

constexpr const char* keyLabel = "Tervalin clipboard history key";

ClipboardKeyAnswer failure(ClipboardKeyAnswer::Status status) { return {status, {}}; }

} // namespace

void ClipboardHistoryKey::request(std::function<void(ClipboardKeyAnswer)> reply)
{
    waiting_.push_back(std::move(reply));
    if (!running_)
        runNext();
}

void ClipboardHistoryKey::runNext()
{
    if (waiting_.empty())
        return;
    running_ = true;
    secrets_.find(secretName, lifetime_.guard([this](platform::SecretLookup lookup) {
        switch (lookup.status) {
        case platform::SecretLookupStatus::found:
            // Any other length, zero included, ends the request here, so the stored entry is not
            // replaced by a new key.
            if (lookup.secret.size() != platform::aesGcm::keySize) {
                vantrel::core::VantrelLogger::app().error("The clipboard history's key in the keyring is damaged ("
                                                          + std::to_string(lookup.secret.size()) + " bytes)");
                answer(failure(ClipboardKeyAnswer::Status::damaged));
                return;
            }
            answer({ClipboardKeyAnswer::Status::key, std::move(lookup.secret)});
            return;
        case platform::SecretLookupStatus::locked:
            answer(failure(ClipboardKeyAnswer::Status::locked));
            return;
        case platform::SecretLookupStatus::unavailable:
            answer(failure(ClipboardKeyAnswer::Status::unavailable));
            return;
        // The only status that leaves the switch, and so the only way to the making of a key.
        case platform::SecretLookupStatus::notFound:
            break;
        }
        platform::SecretBytes key;
        try {
            key = platform::aesGcm::makeKey();
        } catch (const platform::aesGcm::CryptoError& error) {
            vantrel::core::VantrelLogger::app().error(std::string("No key for the clipboard history: ") + error.what());
            answer(failure(ClipboardKeyAnswer::Status::refused));
            return;
        }
        // The callback holds its own copy of the key, as the local one is gone when a later answer
        // arrives. The key is given out only once stored: a file sealed with a key that was not
        // kept could not be opened again.
        secrets_.store(secretName, key, keyLabel, lifetime_.guard([this, key](platform::SecretStoreStatus status) {
            switch (status) {
            case platform::SecretStoreStatus::stored:
                answer({ClipboardKeyAnswer::Status::key, key});
                return;
            case platform::SecretStoreStatus::locked:
                answer(failure(ClipboardKeyAnswer::Status::locked));
                return;
            case platform::SecretStoreStatus::unavailable:
                answer(failure(ClipboardKeyAnswer::Status::unavailable));
                return;
            case platform::SecretStoreStatus::refused:
                answer(failure(ClipboardKeyAnswer::Status::refused));
                return;
            }
        }));
    }));
}

void ClipboardHistoryKey::answer(ClipboardKeyAnswer answer)
{
    // The queue and running_ are settled before the reply runs, because the reply may call request
    // itself. With A and B waiting, A's reply may ask for C: request finds nothing running and
    // starts B.
    auto reply = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = false;
    reply(std::move(answer));
    // If the reply has already set the next request going, starting here too would look up the
    // same front entry twice.
    if (!running_)
        runNext();
}

} // namespace tervalin::app
