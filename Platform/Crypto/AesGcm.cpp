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
    if (!fitsInt(plaintext.size()))
        throw CryptoError("the message is too long to seal");
    std::string framed = stringRoom(nonceSize + plaintext.size() + tagSize);
    framed.append(nonceSize, '\0');
    framed.append(plaintext);
    return sealInPlace(key, std::move(framed));
}

std::string sealInPlace(const SecretBytes& key, std::string framed)
{
    if (key.size() != keySize)
        throw CryptoError("the key is not 32 bytes long");
    if (framed.size() < nonceSize)
        throw CryptoError("the message has no room for its nonce");
    const std::size_t length = framed.size() - nonceSize;
    if (!fitsInt(length))
        throw CryptoError("the message is too long to seal");
    unsigned char* buffer = bytes(framed);
    if (RAND_bytes(buffer, static_cast<int>(nonceSize)) != 1)
        throw CryptoError("no random bytes for a nonce");

    const Context context = makeContext();
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), buffer) != 1)
        throw CryptoError("the cipher refused to seal");
    // A piece at a time, each enciphered while it is in the cache.
    unsigned char* const message = buffer + nonceSize;
    for (std::size_t offset = 0; offset < length; offset += pieceSize) {
        const int pieceLength = static_cast<int>(std::min(pieceSize, length - offset));
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), message + offset, &written, message + offset, pieceLength) != 1
            || written != pieceLength)
            throw CryptoError("the cipher refused to seal");
    }
    int finished = 0;
    unsigned char tag[tagSize];
    if (EVP_EncryptFinal_ex(context.get(), tag, &finished) != 1 || finished != 0
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag) != 1)
        throw CryptoError("the cipher refused to seal");
    framed.append(reinterpret_cast<const char*>(tag), tagSize);
    return framed;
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
