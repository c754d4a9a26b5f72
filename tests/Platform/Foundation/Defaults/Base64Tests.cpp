#include "Platform/Foundation/Defaults/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct Base64Case {
    std::string bytes;
    std::string text;
};

class Base64RoundTrip : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64RoundTrip, EncodesAndDecodesTheStandardForm)
{
    EXPECT_EQ(base64Encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(base64Decode(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64RoundTrip,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\0\xff\xfe", 3), "AP/+"}));

TEST(Base64, RefusesAnythingButTheCanonicalForm)
{
    for (const char* text : {"Zg", "Zg=", "Zg===", "Z===", "Zh==", "Zm9=", "Zm9v\n", "Zm 9", "Zg==Zg==", "=Zm9", "Zm-_"})
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
}

} // namespace
} // namespace platform
