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
