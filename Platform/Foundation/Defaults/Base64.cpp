#include "Platform/Foundation/Defaults/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

} // namespace

// Histories of copied images run to megabytes. Both directions work a piece
// at a time into a small buffer that stays in the cache and append it to a
// string reserved once up front, so the result is written once: neither
// grown step by step nor zero-filled before being overwritten.
constexpr std::size_t groupsPerPiece = 1024;

std::string base64Encode(std::string_view bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 3;
    const std::size_t rest = bytes.size() % 3;
    std::string text;
    text.reserve((whole + (rest != 0)) * 4);
    char piece[groupsPerPiece * 4];
    for (std::size_t group = 0; group < whole;) {
        const std::size_t count = std::min(groupsPerPiece, whole - group);
        char* out = piece;
        for (std::size_t end = group + count; group < end; ++group, in += 3, out += 4) {
            const std::uint32_t bits = std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
            out[0] = alphabet[bits >> 18 & 0x3F];
            out[1] = alphabet[bits >> 12 & 0x3F];
            out[2] = alphabet[bits >> 6 & 0x3F];
            out[3] = alphabet[bits & 0x3F];
        }
        text.append(piece, count * 4);
    }
    if (rest > 0) {
        std::uint32_t bits = std::uint32_t{in[0]} << 16;
        if (rest == 2)
            bits |= std::uint32_t{in[1]} << 8;
        const char last[] = {alphabet[bits >> 18 & 0x3F], alphabet[bits >> 12 & 0x3F],
                             rest == 2 ? alphabet[bits >> 6 & 0x3F] : '=', '='};
        text.append(last, sizeof last);
    }
    return text;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.empty())
        return std::string();
    const std::size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] != '=' ? 1 : 2;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 - padding);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t groups = text.size() / 4;
    unsigned char piece[groupsPerPiece * 3];
    // Every group but the last holds four sextets; a character outside the
    // alphabet (invalid, 0xFF) shows in the high bits of the OR.
    for (std::size_t group = 0; group + 1 < groups;) {
        const std::size_t count = std::min(groupsPerPiece, groups - 1 - group);
        unsigned char* out = piece;
        for (std::size_t end = group + count; group < end; ++group, in += 4, out += 3) {
            const std::uint8_t a = decodingTable[in[0]], b = decodingTable[in[1]], c = decodingTable[in[2]],
                               d = decodingTable[in[3]];
            if (((a | b | c | d) & 0xC0) != 0)
                return std::nullopt;
            const std::uint32_t bits = std::uint32_t{a} << 18 | std::uint32_t{b} << 12 | std::uint32_t{c} << 6 | d;
            out[0] = static_cast<unsigned char>(bits >> 16);
            out[1] = static_cast<unsigned char>(bits >> 8);
            out[2] = static_cast<unsigned char>(bits);
        }
        bytes.append(reinterpret_cast<const char*>(piece), count * 3);
    }
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        std::uint8_t sextet = 0;
        if (j < 4 - padding) {
            sextet = decodingTable[in[j]];
            if (sextet == invalid)
                return std::nullopt;
        }
        bits = bits << 6 | sextet;
    }
    // Bits below the last byte must be zero, so each byte string has exactly
    // one encoding.
    if ((padding == 1 && (bits & 0xFF) != 0) || (padding == 2 && (bits & 0xFFFF) != 0))
        return std::nullopt;
    const char last[] = {static_cast<char>(bits >> 16), static_cast<char>(bits >> 8), static_cast<char>(bits)};
    bytes.append(last, 3 - padding);
    return bytes;
}

} // namespace platform
