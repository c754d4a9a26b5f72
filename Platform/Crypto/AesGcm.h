// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Crypto/SecretBytes.h"

#include <cstddef>
#include <memory>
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

// seal() for a message made piece by piece: the combined form comes out in
// pieces as well (the nonce, each piece enciphered, the tag), byte for byte
// what seal() makes of the whole, so a message of megabytes can be stored as
// it is made and is never held whole.
//
// Every piece is deciphered again and compared with what it was made from
// before it is handed out, and the tag is checked as a reader will check it:
// a cipher that went wrong (a fault of the processor or of its memory) throws
// here instead of leaving sealed bytes that never open again.
class Sealer {
public:
    // A fresh nonce; throws CryptoError for a key of another size or when
    // the cipher fails.
    explicit Sealer(const SecretBytes& key);
    ~Sealer();
    Sealer(const Sealer&) = delete;
    Sealer& operator=(const Sealer&) = delete;

    // The first nonceSize bytes of the combined form.
    std::string_view nonce() const;
    // The next piece of the message enciphered, valid until the next call.
    // Throws CryptoError.
    std::string_view seal(std::string_view piece);
    // The tag, once the last piece is sealed: the last tagSize bytes.
    // Throws CryptoError.
    std::string_view finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The plaintext of a combined form sealed under `key`; nothing when the bytes
// are shorter than `overhead`, the key has another size, or the tag does not
// authenticate them (another key, a changed byte). The plaintext is
// deciphered in the buffer of `combined`, so a caller that moves its bytes in
// gets them back opened without a second buffer of their size.
std::optional<std::string> open(const SecretBytes& key, std::string combined);

} // namespace aesGcm
} // namespace platform
