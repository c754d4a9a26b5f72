// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Identifiers/Uuid.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include <sys/random.h>

namespace platform {
namespace {

// Makes random UUID text and checks text for the same upper-case form. makeUuid draws 16 bytes
// through fillRandom, sets the version and variant bits, then writes two digits per byte. Writer
// and checker share isHyphenPosition, so they agree on the layout.
constexpr std::size_t uuidTextLength = 36;

bool isHyphenPosition(std::size_t index)
{
    return index == 8 || index == 13 || index == 18 || index == 23;
}

void fillRandom(std::uint8_t* bytes, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count) {
        // May return fewer bytes than asked or be interrupted, hence the loop; on return the whole
        // buffer is filled.
        const ssize_t got = ::getrandom(bytes + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
}

} // namespace

std::string makeUuid()
{
    std::array<std::uint8_t, 16> bytes{};
    fillRandom(bytes.data(), bytes.size());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    // Keeps the low six bits: 0xFF becomes 0xBF, so this byte's first digit is 8, 9, A or B.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant

    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(uuidTextLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Tests the length written so far: four bytes give 8 characters, so a hyphen goes in
        // before the fifth byte.
        if (isHyphenPosition(text.size()))
            text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

bool isCanonicalUuid(std::string_view text)
{
    if (text.size() != uuidTextLength)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isHyphenPosition(i)) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace platform
