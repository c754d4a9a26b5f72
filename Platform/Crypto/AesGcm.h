#pragma once

#include "Platform/Crypto/SecretBytes.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// AES-256 in Galois/Counter Mode over a whole message, in the combined form
// that files store: the 12-byte nonce, the ciphertext (as long as the
// plaintext), then the 16-byte authentication tag; no additional data.
namespace aesGcm {

inline constexpr std::size_t keySize = 32;
inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;
// The shortest combined form: an empty message.
inline constexpr std::size_t overhead = nonceSize + tagSize;

// A key or a nonce that cannot be made, or a cipher that refuses a step.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fresh random key from the system's random source.
SecretBytes makeKey();

// Seals under `key` (keySize bytes) with a fresh random nonce. Throws
// CryptoError for a key of another size or when the cipher fails.
std::string seal(const SecretBytes& key, std::string_view plaintext);

// seal() for a message that was written with room for the nonce in front of
// it: `framed` is nonceSize bytes of any value, then the plaintext. The
// nonce goes into the room, the plaintext is enciphered where it lies and the
// tag appended, so a message of megabytes is sealed without a second buffer
// of its size (reserve tagSize more to keep it from moving). Throws as seal()
// does, and for a `framed` shorter than the room.
std::string sealInPlace(const SecretBytes& key, std::string framed);

// The plaintext of a combined form sealed under `key`; nothing when the bytes
// are shorter than `overhead`, the key has another size, or the tag does not
// authenticate them (another key, a changed byte). The plaintext is
// deciphered in the buffer of `combined`, so a caller that moves its bytes in
// gets them back opened without a second buffer of their size.
std::optional<std::string> open(const SecretBytes& key, std::string combined);

} // namespace aesGcm
} // namespace platform
