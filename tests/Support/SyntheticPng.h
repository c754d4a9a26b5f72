// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace tervalin::testing {

// A PNG that declares a size (any size, a giant one too) and holds no
// pixels (an empty data chunk), so a reader learns its size and a decoder
// fails.
inline std::string headerOnlyPng(std::uint32_t width, std::uint32_t height)
{
    auto be32 = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    auto crc32 = [](const std::string& bytes) {
        std::uint32_t crc = 0xffffffffu;
        for (const char byte : bytes) {
            crc ^= static_cast<unsigned char>(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // Eight bits a channel, RGBA.
    auto chunk = [&](const std::string& typeAndData) {
        return be32(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData + be32(crc32(typeAndData));
    };
    return std::string("\x89PNG\r\n\x1a\n", 8)
           + chunk("IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5)) + chunk("IDAT")
           + chunk("IEND");
}

} // namespace tervalin::testing
