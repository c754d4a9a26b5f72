// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Images/PngIntegrity.h"

#include <zlib.h>

#include <cstdint>

namespace platform {

namespace {

constexpr std::string_view signature{"\x89PNG\r\n\x1a\n", 8};
// Length and type before the data, the CRC after it.
constexpr std::size_t chunkFrame = 12;
// A chunk's length is at most 2^31 - 1.
constexpr std::uint32_t longestChunk = 0x7fffffffu;

std::uint32_t bigEndian(std::string_view bytes)
{
    return (std::uint32_t{static_cast<unsigned char>(bytes[0])} << 24)
           | (std::uint32_t{static_cast<unsigned char>(bytes[1])} << 16)
           | (std::uint32_t{static_cast<unsigned char>(bytes[2])} << 8)
           | std::uint32_t{static_cast<unsigned char>(bytes[3])};
}

// The CRC covers the chunk's type and data.
bool crcHolds(std::string_view typeAndData, std::uint32_t stored)
{
    const auto computed =
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndData.data()), typeAndData.size());
    return computed == stored;
}

// A zlib stream's first two bytes: deflate, a window of at most 32 KiB, no
// preset dictionary, and the check that makes them a multiple of 31.
bool isZlibHeader(unsigned char method, unsigned char flags)
{
    return (method & 0x0f) == 8 && (method >> 4) <= 7 && (flags & 0x20) == 0
           && ((unsigned{method} << 8) | flags) % 31 == 0;
}

} // namespace

bool isWholePng(std::string_view bytes)
{
    if (!bytes.starts_with(signature))
        return false;
    bytes.remove_prefix(signature.size());
    bool first = true;
    bool dataSeen = false;
    bool dataEnded = false;
    // The first two bytes of the image data, which may come in chunks of one.
    std::string_view::size_type streamBytes = 0;
    unsigned char stream[2] = {};
    while (bytes.size() >= chunkFrame) {
        const std::uint32_t length = bigEndian(bytes);
        if (length > longestChunk || length > bytes.size() - chunkFrame)
            return false;
        const std::string_view typeAndData = bytes.substr(4, 4 + std::size_t{length});
        const std::string_view type = typeAndData.substr(0, 4);
        if (!crcHolds(typeAndData, bigEndian(bytes.substr(8 + length))))
            return false;
        bytes.remove_prefix(chunkFrame + length);
        if (first != (type == "IHDR"))
            return false;
        first = false;
        if (type == "IDAT") {
            if (dataEnded)
                return false;
            dataSeen = true;
            for (const char byte : typeAndData.substr(4)) {
                if (streamBytes == 2)
                    break;
                stream[streamBytes++] = static_cast<unsigned char>(byte);
            }
        } else if (dataSeen) {
            dataEnded = true;
        }
        if (type == "IEND")
            return dataSeen && streamBytes == 2 && isZlibHeader(stream[0], stream[1]);
    }
    return false;
}

} // namespace platform
