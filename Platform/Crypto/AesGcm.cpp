// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Crypto/AesGcm.h"

#include "Platform/Foundation/Memory/LargePages.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace platform::aesGcm {

namespace {

struct ContextDeleter {
    // Freeing the context also wipes the key schedule it holds.
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

Context makeContext()
{
    Context context(EVP_CIPHER_CTX_new());
    if (!context)
        throw CryptoError("no cipher context");
    return context;
}

unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// OpenSSL counts lengths in int; a history larger than that is not sealed.
bool fitsInt(std::size_t size) { return size <= static_cast<std::size_t>(INT_MAX); }

// The cipher runs over messages of megabytes a piece of this size at a time,
// small enough to stay in the first-level cache.
constexpr std::size_t pieceSize = 16 * 1024;

} // namespace

SecretBytes makeKey()
{
    SecretBytes key(keySize);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw CryptoError("no random bytes for a key");
    return key;
}

std::string seal(const SecretBytes& key, std::string_view plaintext)
{
    Sealer sealer(key);
    std::string combined = stringRoom(overhead + plaintext.size());
    combined.append(sealer.nonce());
    // A few pieces at a time, so no second buffer of the message's size.
    constexpr std::size_t step = 64 * pieceSize;
    for (std::size_t offset = 0; offset < plaintext.size(); offset += step)
        combined.append(sealer.seal(plaintext.substr(offset, step)));
    combined.append(sealer.finish());
    return combined;
}

struct Sealer::State {
    State()
    {
        if (sealing == nullptr || checking == nullptr) {
            EVP_CIPHER_CTX_free(sealing);
            EVP_CIPHER_CTX_free(checking);
            throw CryptoError("no cipher context");
        }
    }
    // Freeing a context also wipes the key schedule it holds.
    ~State()
    {
        EVP_CIPHER_CTX_free(sealing);
        EVP_CIPHER_CTX_free(checking);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    EVP_CIPHER_CTX* sealing = EVP_CIPHER_CTX_new();
    // Opens what `sealing` makes, as a reader will.
    EVP_CIPHER_CTX* checking = EVP_CIPHER_CTX_new();
    unsigned char nonce[nonceSize];
    unsigned char tag[tagSize];
    std::unique_ptr<unsigned char[]> sealed;
    std::size_t room = 0;
};

Sealer::Sealer(const SecretBytes& key) : state_(std::make_unique<State>())
{
    if (key.size() != keySize)
        throw CryptoError("the key is not 32 bytes long");
    if (RAND_bytes(state_->nonce, static_cast<int>(nonceSize)) != 1)
        throw CryptoError("no random bytes for a nonce");
    if (EVP_EncryptInit_ex(state_->sealing, EVP_aes_256_gcm(), nullptr, key.data(), state_->nonce) != 1
        || EVP_DecryptInit_ex(state_->checking, EVP_aes_256_gcm(), nullptr, key.data(), state_->nonce) != 1)
        throw CryptoError("the cipher refused to seal");
}

Sealer::~Sealer() = default;

std::string_view Sealer::nonce() const { return {reinterpret_cast<const char*>(state_->nonce), nonceSize}; }

std::string_view Sealer::seal(std::string_view piece)
{
    State& state = *state_;
    if (state.room < piece.size()) {
        state.sealed.reset(new unsigned char[piece.size()]);
        state.room = piece.size();
    }
    const auto* plain = reinterpret_cast<const unsigned char*>(piece.data());
    unsigned char* const sealed = state.sealed.get();
    // A step at a time, each enciphered and checked while it is in the
    // cache.
    unsigned char opened[pieceSize];
    for (std::size_t offset = 0; offset < piece.size(); offset += pieceSize) {
        const int length = static_cast<int>(std::min(pieceSize, piece.size() - offset));
        int written = 0;
        if (EVP_EncryptUpdate(state.sealing, sealed + offset, &written, plain + offset, length) != 1
            || written != length)
            throw CryptoError("the cipher refused to seal");
        if (EVP_DecryptUpdate(state.checking, opened, &written, sealed + offset, length) != 1
            || written != length || std::memcmp(opened, plain + offset, static_cast<std::size_t>(length)) != 0)
            throw CryptoError("the sealed message does not open to what was sealed");
    }
    return {reinterpret_cast<const char*>(sealed), piece.size()};
}

std::string_view Sealer::finish()
{
    State& state = *state_;
    int finished = 0;
    if (EVP_EncryptFinal_ex(state.sealing, state.tag, &finished) != 1 || finished != 0
        || EVP_CIPHER_CTX_ctrl(state.sealing, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), state.tag) != 1)
        throw CryptoError("the cipher refused to seal");
    unsigned char tail[tagSize];
    if (EVP_CIPHER_CTX_ctrl(state.checking, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), state.tag) != 1
        || EVP_DecryptFinal_ex(state.checking, tail, &finished) != 1)
        throw CryptoError("the sealed message does not open to what was sealed");
    return {reinterpret_cast<const char*>(state.tag), tagSize};
}

std::optional<std::string> open(const SecretBytes& key, std::string combined)
{
    if (key.size() != keySize || combined.size() < overhead || !fitsInt(combined.size()))
        return std::nullopt;
    const std::size_t length = combined.size() - overhead;
    unsigned char* buffer = bytes(combined);
    unsigned char nonce[nonceSize];
    std::copy_n(buffer, nonceSize, nonce);
    // The tag is handed over as a mutable buffer, so it is copied out.
    unsigned char tag[tagSize];
    std::copy_n(buffer + nonceSize + length, tagSize, tag);

    const Context context = makeContext();
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1)
        return std::nullopt;
    // Each piece is deciphered where it lies and moved down over the nonce's
    // room while still in the cache; what lies ahead of it is not touched
    // yet, so the plaintext ends up at the front of the same buffer.
    for (std::size_t offset = 0; offset < length; offset += pieceSize) {
        const int pieceLength = static_cast<int>(std::min(pieceSize, length - offset));
        unsigned char* piece = buffer + nonceSize + offset;
        int written = 0;
        if (EVP_DecryptUpdate(context.get(), piece, &written, piece, pieceLength) != 1 || written != pieceLength)
            return std::nullopt;
        std::memmove(buffer + offset, piece, static_cast<std::size_t>(pieceLength));
    }
    int finished = 0;
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag) != 1
        || EVP_DecryptFinal_ex(context.get(), buffer + length, &finished) != 1)
        return std::nullopt;
    combined.resize(length);
    return combined;
}

} // namespace platform::aesGcm
