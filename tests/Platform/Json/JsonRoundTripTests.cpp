// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include "tests/Platform/Json/JsonPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::json {
namespace {

// Checks that reading and writing JSON undo each other. Each document is parsed, written in both
// styles and parsed again, and both the tree and the bytes of a second write are compared. A
// separate test covers strings with invalid UTF-8, which come back changed.
class RoundTrip : public testing::TestWithParam<const char*> {};

// What we write must read back as the same tree, and writing that again must
// give the same bytes, or a saved file would drift on every save.
TEST_P(RoundTrip, ParseWriteParseKeepsValueAndBytes)
{
    Value original = parse(GetParam());
    for (auto style : {WriteStyle::pretty, WriteStyle::compact}) {
        std::string written = write(original, style);
        Value reread = parse(written);
        // Equality is by value, so -0.0, which is written as 0, still passes here. The byte check
        // after it catches a spelling that changes on the second write.
        EXPECT_EQ(reread, original) << written;
        EXPECT_EQ(write(reread, style), written);
    }
}

// 9007199254740993 is 2^53 + 1, which a double can't hold, and 18446744073709551616 is one past
// the largest unsigned 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Documents, RoundTrip,
    testing::Values(
        R"([0, -0, -0.0, 1.0, 0.1, -1.5, 1e300, -1e-300, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308])",
        R"([9007199254740993, -9223372036854775808, 9223372036854775807, 9223372036854775808,
            18446744073709551615, 18446744073709551616, 9223372036854775808.0, 1e19, 123456789012345678901234])",
        R"({"path":"/usr/local/bin","quote":"\"","controls":"\u0001\u001f\b\f\n\r\t","nul":"a\u0000b",
            "unicode":"\u00e9\u20ac\ud83d\ude00","raw":"é€😀","del":"\u007f"})",
        R"({"taskbar":{"pinned":[{"id":"com.x","order":1},{"id":"com.y","order":2}],"autoHide":false,
            "size":48.5},"empty":{"a":[],"o":{},"n":[[[]]]},"": null, "z":[true,false,null]})",
        "[]", "{}", "\"\"", "null", "-12", "3.25"));

TEST(JsonRoundTrip, InvalidUtf8IsWrittenAsReplacementCharacters)
{
    // The literal is split after \xFF because a hex escape would also swallow the b.
    Value broken = Array{"a\xFF" "b", "\xE2\x82"};
    EXPECT_EQ(parse(write(broken, WriteStyle::compact)), (Value(Array{"a\xEF\xBF\xBD" "b", "\xEF\xBF\xBD"})));
}

} // namespace
} // namespace platform::json
