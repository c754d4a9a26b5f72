// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// Bytes that must not outlive their use, such as a key: every copy wipes its
// memory when it goes or is overwritten, in a way the compiler cannot drop.
// Copyable so that it can travel in callbacks; each copy is wiped on its own.
class SecretBytes {
public:
    SecretBytes() = default;
    // `size` zero bytes.
    explicit SecretBytes(std::size_t size);
    explicit SecretBytes(std::string_view bytes);
    SecretBytes(const SecretBytes& other);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(const SecretBytes& other);
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    const unsigned char* data() const { return bytes_.data(); }
    unsigned char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    // Wipes and empties.
    void clear();

    friend bool operator==(const SecretBytes& lhs, const SecretBytes& rhs) { return lhs.bytes_ == rhs.bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

} // namespace platform
