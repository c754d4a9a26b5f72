// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Images/PngIntegrity.h"

#include "tests/Support/SyntheticPng.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <string>

namespace platform {
namespace {

// Builds a tiny PNG byte by byte, damages it in various ways, and checks whether isWholePng still
// takes it for whole. The numbers go in big-endian, as PNG wants them, and chunk() uses them to
// wrap each piece in its length and checksum. The cases put these pieces together in different
// orders or alter bytes of the finished file, leaving the checksums as they were.
std::string be32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The length counts the data alone, while the checksum covers type and data. Four bytes of data
// thus make a chunk of 4 + 4 + 4 + 4 = 16 bytes.
std::string chunk(const std::string& type, const std::string& data)
{
    const std::string typeAndData = type + data;
    const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(typeAndData.data()), typeAndData.size());
    return be32(static_cast<std::uint32_t>(data.size())) + typeAndData + be32(static_cast<std::uint32_t>(crc));
}

const std::string signature("\x89PNG\r\n\x1a\n", 8);

// A 4 x 3 grey picture whose every row is filtered with "none".
std::string header() { return chunk("IHDR", be32(4) + be32(3) + std::string("\x08\x00\x00\x00\x00", 5)); }

std::string imageData()
{
    // Each row is a filter byte and four pixels, so 15 bytes get compressed; the pixel values are
    // 0, 60 and 120.
    std::string rows;
    for (int row = 0; row < 3; ++row)
        rows += std::string(1, '\0') + std::string(4, static_cast<char>(row * 60));
    std::string packed(compressBound(rows.size()), '\0');
    // Holds the buffer's capacity going in and the compressed size coming out, to which the buffer
    // is then cut.
    uLongf size = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()), rows.size());
    packed.resize(size);
    return packed;
}

const std::string end = chunk("IEND", "");

std::string whole() { return signature + header() + chunk("IDAT", imageData()) + end; }

// The bytes come from a function, so a file is built when its test runs.
struct Case {
    const char* name;
    std::function<std::string()> bytes;
    bool whole;
};

class PngIntegrityTest : public ::testing::TestWithParam<Case> {};

TEST_P(PngIntegrityTest, TellsAWholePngFromADamagedOneOrNoneAtAll)
{
    EXPECT_EQ(isWholePng(GetParam().bytes()), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngIntegrityTest,
    ::testing::Values(
        Case{"Whole", whole, true},
        Case{"ImageDataSplitAfterItsFirstByte",
             [] {
                 // The split falls inside the zlib header, so decompression has to carry on from
                 // one IDAT chunk to the next.
                 const std::string data = imageData();
                 return signature + header() + chunk("IDAT", data.substr(0, 1)) + chunk("IDAT", data.substr(1)) + end;
             },
             true},
        Case{"AncillaryChunksAround",
             [] { return signature + header() + chunk("tEXt", "Title") + chunk("IDAT", imageData()) + chunk("tIME", "1234567") + end; },
             true},
        Case{"BytesAfterTheEndAreNotRead", [] { return whole() + "trailing"; }, true},
        Case{"Empty", [] { return std::string(); }, false},
        Case{"NotAPng", [] { return std::string("GIF89a\x01\x00\x01\x00", 10); }, false},
        Case{"SignatureAlone", [] { return signature; }, false},
        Case{"TruncatedByOneByte", [] { return whole().substr(0, whole().size() - 1); }, false},
        Case{"WithoutTheEndChunk", [] { return signature + header() + chunk("IDAT", imageData()); }, false},
        Case{"AByteOfTheImageDataChanged",
             [] {
                 std::string bytes = whole();
                 // Counting back from the end chunk, bytes 1 to 4 are the checksum of IDAT, so the
                 // sixth is the last but one of its data.
                 bytes[bytes.size() - end.size() - 6] ^= 0x5a;
                 return bytes;
             },
             false},
        Case{"ACrcByteChanged",
             [] {
                 std::string bytes = whole();
                 // The last byte of the IDAT checksum; the image data itself stays intact.
                 bytes[bytes.size() - end.size() - 1] ^= 0x01;
                 return bytes;
             },
             false},
        Case{"AChunkLengthBeyondTheFile",
             [] {
                 std::string bytes = whole();
                 // The first length byte of IDAT, at 8 + 25 = 33. The chunk now claims more than 1
                 // GiB.
                 bytes[signature.size() + header().size()] = '\x40';
                 return bytes;
             },
             false},
        Case{"HeaderNotFirst", [] { return signature + chunk("IDAT", imageData()) + header() + end; }, false},
        Case{"NoImageData", [] { return signature + header() + end; }, false},
        Case{"ImageDataEmpty", [] { return tervalin::testing::headerOnlyPng(4, 4); }, false},
        Case{"ImageDataNotZlib", [] { return signature + header() + chunk("IDAT", "\x01\x02\x03\x04") + end; }, false},
        Case{"ImageDataInTwoRuns",
             [] {
                 // Joined, the two parts are the complete data; it is the chunk between them that
                 // breaks the rule that IDAT chunks must be consecutive.
                 const std::string data = imageData();
                 return signature + header() + chunk("IDAT", data.substr(0, 4)) + chunk("tEXt", "ab")
                        + chunk("IDAT", data.substr(4)) + end;
             },
             false}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
} // namespace platform
