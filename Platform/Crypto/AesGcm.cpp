#include "Platform/Crypto/AesGcm.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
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
    std::string combined(nonceSize + plaintext.size() + tagSize, '\0');
    unsigned char* nonce = bytes(combined);
    unsigned char* ciphertext = nonce + nonceSize;
    unsigned char* tag = ciphertext + plaintext.size();
    if (RAND_bytes(nonce, static_cast<int>(nonceSize)) != 1)
        throw CryptoError("no random bytes for a nonce");

    const Context context = makeContext();
    int written = 0;
    int finished = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1
        || EVP_EncryptUpdate(context.get(), ciphertext, &written, bytes(plaintext),
                             static_cast<int>(plaintext.size()))
               != 1
        || EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finished) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag) != 1)
        throw CryptoError("the cipher refused to seal");
    return combined;
}

std::optional<std::string> open(const SecretBytes& key, std::string_view combined)
{
    if (key.size() != keySize || combined.size() < overhead || !fitsInt(combined.size()))
        return std::nullopt;
    const std::size_t length = combined.size() - overhead;
    const unsigned char* nonce = bytes(combined);
    const unsigned char* ciphertext = nonce + nonceSize;
    // The tag is handed over as a mutable buffer, so it is copied out.
    unsigned char tag[tagSize];
    std::copy_n(ciphertext + length, tagSize, tag);

    std::string plaintext(length, '\0');
    const Context context = makeContext();
    int written = 0;
    int finished = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plaintext), &written, ciphertext, static_cast<int>(length)) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &finished) != 1)
        return std::nullopt;
    return plaintext;
}

} // namespace platform::aesGcm
