// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Defaults/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace platform {
namespace {

struct Base64Case {
    std::string bytes;
    std::string text;
};

class Base64RoundTrip : public ::testing::TestWithParam<Base64Case> {};

// The text with every slash written as a JSON string writes it.
std::string withEscapedSlashes(const std::string& text)
{
    std::string escaped;
    for (const char character : text)
        escaped += character == '/' ? std::string("\\/") : std::string(1, character);
    return escaped;
}

TEST_P(Base64RoundTrip, EncodesAndDecodesTheStandardForm)
{
    EXPECT_EQ(base64Encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(base64Decode(GetParam().text), GetParam().bytes);
    std::string escaped;
    base64EncodeWithEscapedSlashes(GetParam().bytes, [&](std::string_view run) { escaped += run; });
    EXPECT_EQ(escaped, withEscapedSlashes(GetParam().text));
    EXPECT_EQ(base64DecodeWithEscapedSlashes(escaped), GetParam().bytes);
    EXPECT_EQ(base64DecodeWithEscapedSlashes(GetParam().text), GetParam().bytes) << "slashes need no escape";
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64RoundTrip,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\0\xff\xfe", 3), "AP/+"},
                                           Base64Case{"\xff\xff\xff\xff\xff", "//////8="},
                                           Base64Case{"\xff", "/w=="}));

// Every twelve bits in either half of a group, against a coder that takes
// one sextet at a time: each character and each slash's escape is right
// wherever it falls.
TEST(Base64, EveryTwelveBitsInEitherHalfOfAGroup)
{
    std::string bytes;
    for (std::uint32_t high = 0; high < 4096; ++high) {
        const std::uint32_t bits = high << 12 | (4095 - high);
        bytes += {static_cast<char>(bits >> 16), static_cast<char>(bits >> 8), static_cast<char>(bits)};
    }
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string expected;
    for (std::size_t group = 0; group < bytes.size(); group += 3) {
        const std::uint32_t bits = std::uint32_t{static_cast<unsigned char>(bytes[group])} << 16
                                   | std::uint32_t{static_cast<unsigned char>(bytes[group + 1])} << 8
                                   | static_cast<unsigned char>(bytes[group + 2]);
        for (const int shift : {18, 12, 6, 0})
            expected += alphabet[bits >> shift & 0x3F];
    }
    EXPECT_EQ(base64Encode(bytes), expected);
    std::string escaped;
    base64EncodeWithEscapedSlashes(bytes, [&](std::string_view run) { escaped += run; });
    EXPECT_EQ(escaped, withEscapedSlashes(expected));
}

TEST(Base64, RefusesAnythingButTheCanonicalForm)
{
    for (const char* text : {"Zg", "Zg=", "Zg===", "Z===", "Zh==", "Zm9=", "Zm9v\n", "Zm 9", "Zg==Zg==", "=Zm9", "Zm-_",
                             "AP\\/+"}) {
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
        EXPECT_EQ(base64DecodeWithEscapedSlashes(withEscapedSlashes(text)), std::nullopt) << text;
    }
    // Only a slash may be escaped, and only once.
    for (const char* text : {"Zm9\\v", "Zm9v\\", "Zg\\=\\=", "AP\\\\/+", "AP\\n+"})
        EXPECT_EQ(base64DecodeWithEscapedSlashes(text), std::nullopt) << text;
}

// Long inputs are coded 1024 groups at a time: repeated groups on either side
// of that boundary, with and without a padded tail, come out as the groups
// repeated, and a bad character past the first piece is still refused.
TEST(Base64, LongTextsAcrossPieceBoundaries)
{
    auto repeated = [](std::string_view unit, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    for (const std::size_t groups : {std::size_t{1023}, std::size_t{1024}, std::size_t{1025}, std::size_t{2049}}) {
        for (const auto& [tailBytes, tailText] : {std::pair<std::string, std::string>{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}}) {
            const std::string bytes = repeated("foo", groups) + tailBytes;
            const std::string text = repeated("Zm9v", groups) + tailText;
            EXPECT_EQ(base64Encode(bytes), text) << groups << " groups + " << tailBytes.size();
            EXPECT_EQ(base64Decode(text), bytes) << groups << " groups + " << tailBytes.size();
            EXPECT_EQ(base64DecodeWithEscapedSlashes(text), bytes) << groups << " groups + " << tailBytes.size();
        }
        std::string broken = repeated("Zm9v", groups) + "Zm9v";
        broken[broken.size() - 6] = '-';
        EXPECT_EQ(base64Decode(broken), std::nullopt) << groups;
    }
}

} // namespace
} // namespace platform
