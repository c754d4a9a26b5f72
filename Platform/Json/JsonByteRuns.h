// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Finding the end of a run of ordinary bytes in JSON string content eight
// bytes at a time: the Base64 of stored images runs to megabytes, and testing
// it a byte at a time is most of the work of reading or writing it.
namespace platform::json::byteRuns {

inline constexpr std::uint64_t ones = 0x0101010101010101ull;
inline constexpr std::uint64_t highBits = 0x8080808080808080ull;

// Each flags (in the byte's high bit) at least the first byte of the word
// that matches; bytes after a flagged one may be flagged too, which only
// sends the caller to test them one by one.
constexpr std::uint64_t bytesEqual(std::uint64_t word, unsigned char value)
{
    const std::uint64_t x = word ^ (ones * value);
    return (x - ones) & ~x & highBits;
}
// For `limit` up to 0x80.
constexpr std::uint64_t bytesBelow(std::uint64_t word, unsigned char limit)
{
    return (word - ones * limit) & ~word & highBits;
}
constexpr std::uint64_t bytesFromHighHalf(std::uint64_t word) { return word & highBits; }

// The length of the leading run of `size` bytes at `data` for which
// `isSpecial` is false. `wordHasSpecial` looks at eight bytes at once and
// must never miss a special byte; it may answer true for a word without one.
template <typename WordTest, typename ByteTest>
std::size_t ordinaryRun(const char* data, std::size_t size, WordTest wordHasSpecial, ByteTest isSpecial)
{
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        if (wordHasSpecial(word) != 0)
            break;
    }
    while (at < size && !isSpecial(static_cast<unsigned char>(data[at])))
        ++at;
    return at;
}

} // namespace platform::json::byteRuns
