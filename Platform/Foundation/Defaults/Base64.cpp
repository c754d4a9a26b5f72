// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Defaults/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodingTable()
{
    std::array<std::uint8_t, 256> table{};
    table.fill(invalid);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr auto decodingTable = makeDecodingTable();

// Histories of copied images run to megabytes. Both directions work a piece
// at a time in a small buffer that stays in the cache and append it to a
// string reserved once up front, so the result is written once: neither
// grown step by step nor zero-filled before being overwritten.
constexpr std::size_t groupsPerPiece = 1024;

} // namespace

namespace {

// Both characters for every twelve bits, so a group of three bytes takes
// two look-ups instead of four.
constexpr auto pairs = [] {
    std::array<std::array<char, 2>, 4096> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {alphabet[i >> 6], alphabet[i & 0x3F]};
    return table;
}();

// Whether any of the four characters is a slash: a byte of `word ^ '////'`
// is zero exactly there.
bool holdsSlash(const char (&four)[4])
{
    std::uint32_t word = 0;
    std::memcpy(&word, four, sizeof word);
    const std::uint32_t x = word ^ 0x2F2F2F2Fu;
    return ((x - 0x01010101u) & ~x & 0x80808080u) != 0;
}

// One encoder for both forms, a piece at a time into a buffer with room for
// every character escaped.
template <bool EscapedSlashes>
void encode(std::string_view bytes, const std::function<void(std::string_view)>& run)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 3;
    const std::size_t rest = bytes.size() % 3;
    char piece[groupsPerPiece * 4 * (EscapedSlashes ? 2 : 1)];
    const auto put = [](char*& out, char character) {
        if constexpr (EscapedSlashes) {
            if (character == '/')
                *out++ = '\\';
        }
        *out++ = character;
    };
    for (std::size_t group = 0; group < whole;) {
        const std::size_t count = std::min(groupsPerPiece, whole - group);
        char* out = piece;
        for (std::size_t end = group + count; group < end; ++group, in += 3) {
            const std::uint32_t bits = std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
            char four[4];
            std::memcpy(four, pairs[bits >> 12].data(), 2);
            std::memcpy(four + 2, pairs[bits & 0xFFF].data(), 2);
            // One group in sixteen holds a slash: only those go the slow way.
            if (EscapedSlashes && holdsSlash(four)) {
                for (const char character : four)
                    put(out, character);
                continue;
            }
            std::memcpy(out, four, sizeof four);
            out += 4;
        }
        run(std::string_view(piece, static_cast<std::size_t>(out - piece)));
    }
    if (rest > 0) {
        std::uint32_t bits = std::uint32_t{in[0]} << 16;
        if (rest == 2)
            bits |= std::uint32_t{in[1]} << 8;
        char* out = piece;
        put(out, alphabet[bits >> 18 & 0x3F]);
        put(out, alphabet[bits >> 12 & 0x3F]);
        put(out, rest == 2 ? alphabet[bits >> 6 & 0x3F] : '=');
        put(out, '=');
        run(std::string_view(piece, static_cast<std::size_t>(out - piece)));
    }
}

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    encode<false>(bytes, [&text](std::string_view run) { text.append(run); });
    return text;
}

void base64EncodeWithEscapedSlashes(std::string_view bytes, const std::function<void(std::string_view)>& run)
{
    encode<true>(bytes, run);
}

namespace {

// One decoder for both forms: groups of four characters of the alphabet go
// the fast way, a few kilobytes into a small buffer at a time; a group with
// anything else in it (padding, an escaped slash, a stray character) is
// read a character at a time and judged there.
std::optional<std::string> decode(std::string_view text, bool escapedSlashes)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = in + text.size();
    unsigned char piece[groupsPerPiece * 3];
    std::size_t filled = 0;
    while (in != end) {
        if (filled == sizeof piece) {
            bytes.append(reinterpret_cast<const char*>(piece), filled);
            filled = 0;
        }
        const std::size_t groups = std::min(static_cast<std::size_t>(end - in) / 4, (sizeof piece - filled) / 3);
        std::size_t group = 0;
        for (; group < groups; ++group, in += 4, filled += 3) {
            const std::uint8_t a = decodingTable[in[0]], b = decodingTable[in[1]], c = decodingTable[in[2]],
                               d = decodingTable[in[3]];
            // A character outside the alphabet (invalid, 0xFF) shows in the
            // high bits of the OR.
            if (((a | b | c | d) & 0xC0) != 0)
                break;
            const std::uint32_t bits = std::uint32_t{a} << 18 | std::uint32_t{b} << 12 | std::uint32_t{c} << 6 | d;
            piece[filled] = static_cast<unsigned char>(bits >> 16);
            piece[filled + 1] = static_cast<unsigned char>(bits >> 8);
            piece[filled + 2] = static_cast<unsigned char>(bits);
        }
        if (group == groups && groups > 0)
            continue;
        if (filled > sizeof piece - 3)
            continue;
        // One group, a character at a time.
        std::uint32_t bits = 0;
        std::size_t padding = 0;
        for (std::size_t count = 0; count < 4; ++count) {
            if (in == end)
                return std::nullopt;
            unsigned char character = *in++;
            if (escapedSlashes && character == '\\') {
                if (in == end || *in != '/')
                    return std::nullopt;
                character = *in++;
            }
            if (character == '=') {
                ++padding;
                bits <<= 6;
                continue;
            }
            const std::uint8_t sextet = decodingTable[character];
            if (sextet == invalid || padding > 0)
                return std::nullopt;
            bits = bits << 6 | sextet;
        }
        // Padding ends the text, and the bits below the last byte must be
        // zero, so each byte string has exactly one encoding.
        if (padding > 2 || (padding > 0 && in != end) || (padding == 1 && (bits & 0xFF) != 0) ||
            (padding == 2 && (bits & 0xFFFF) != 0))
            return std::nullopt;
        piece[filled] = static_cast<unsigned char>(bits >> 16);
        piece[filled + 1] = static_cast<unsigned char>(bits >> 8);
        piece[filled + 2] = static_cast<unsigned char>(bits);
        filled += 3 - padding;
    }
    bytes.append(reinterpret_cast<const char*>(piece), filled);
    return bytes;
}

} // namespace

std::optional<std::string> base64Decode(std::string_view text) { return decode(text, false); }

std::optional<std::string> base64DecodeWithEscapedSlashes(std::string_view text) { return decode(text, true); }

} // namespace platform
