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

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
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
    if (key.size() != keySize)
        throw CryptoError("the key is not 32 bytes long");
    if (!fitsInt(plaintext.size()))
        throw CryptoError("the message is too long to seal");
    unsigned char nonce[nonceSize];
    if (RAND_bytes(nonce, static_cast<int>(nonceSize)) != 1)
        throw CryptoError("no random bytes for a nonce");

    const Context context = makeContext();
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1)
        throw CryptoError("the cipher refused to seal");
    // The ciphertext goes through a small buffer that stays in the cache and
    // is appended to the reserved result, which is so written once rather
    // than zero-filled first and written again.
    std::string combined = stringRoom(nonceSize + plaintext.size() + tagSize);
    combined.append(reinterpret_cast<const char*>(nonce), nonceSize);
    unsigned char piece[pieceSize];
    for (std::size_t offset = 0; offset < plaintext.size(); offset += pieceSize) {
        const int length = static_cast<int>(std::min(pieceSize, plaintext.size() - offset));
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), piece, &written, bytes(plaintext) + offset, length) != 1 || written != length)
            throw CryptoError("the cipher refused to seal");
        combined.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(written));
    }
    int finished = 0;
    unsigned char tag[tagSize];
    if (EVP_EncryptFinal_ex(context.get(), piece, &finished) != 1 || finished != 0
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag) != 1)
        throw CryptoError("the cipher refused to seal");
    combined.append(reinterpret_cast<const char*>(tag), tagSize);
    return combined;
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
