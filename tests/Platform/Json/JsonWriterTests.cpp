// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonWriter.h"

#include "Platform/Foundation/Defaults/Base64.h"

#include "tests/Platform/Json/JsonPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace platform::json {
namespace {

// Fixes the exact bytes the writer produces. Tables of named cases for strings, numbers and
// containers run through one parameterized test that writes each value in both styles. Further
// tests compare the append functions with the whole-tree write, check that non-finite numbers are
// refused, and move special bytes through a long string to reach each position of the block-wise
// search.
struct WriteCase {
    const char* name;
    Value value;
    std::string pretty;
    std::string compact;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure message
// instead of its own rendering of the struct.
void PrintTo(const WriteCase& writeCase, std::ostream* out)
{
    *out << writeCase.name;
}

class WriteForms : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteForms, WritesExactBytesInBothStyles)
{
    const WriteCase& writeCase = GetParam();
    EXPECT_EQ(write(writeCase.value, WriteStyle::pretty), writeCase.pretty);
    EXPECT_EQ(write(writeCase.value, WriteStyle::compact), writeCase.compact);
}

// Scalars are written the same in both styles.
WriteCase scalar(const char* name, Value value, std::string expected)
{
    return {name, std::move(value), expected, expected};
}

// Strings that hold a NUL are built with an explicit length, since a plain literal would end
// there. A sequence that is cut short becomes one replacement, so E2 82 gives one, while bytes
// that can't start or continue a sequence are replaced one by one: C0 AF gives two and ED A0 80
// gives three. The last argument turns the case names into test names, so they must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Strings, WriteForms,
    testing::Values(
        scalar("slash", "x/y", R"("x\/y")"),
        scalar("quoteAndBackslash", R"(a"b\c)", R"("a\"b\\c")"),
        scalar("namedControlEscapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"),
        scalar("otherControlsAsLowercaseHex", std::string("\x01\x1b\x1f", 3), R"("\u0001\u001b\u001f")"),
        scalar("nulCharacter", std::string("a\0b", 3), R"("a\u0000b")"),
        scalar("deleteIsRaw", "\x7f", "\"\x7f\""),
        scalar("nonAsciiIsRaw", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""),
        scalar("strayByteReplaced", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""),
        scalar("truncatedSequenceAtEndIsOneReplacement", "a\xE2\x82", "\"a\xEF\xBF\xBD\""),
        scalar("truncatedSequenceBeforeAsciiKeepsTheAscii", "\xE2\x82(", "\"\xEF\xBF\xBD(\""),
        scalar("overlongIsReplacedBytewise", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""),
        scalar("encodedSurrogateReplaced", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""),
        scalar("beyondU10FFFFReplaced", "\xF4\x90\x80\x80",
               "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""),
        scalar("largestCodePointKept", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\"")),
    [](const auto& test) { return std::string(test.param.name); });

// Doubles take the shorter spelling that reads back exactly. 2^63 stays in plain digits because
// they take 19 characters and 9.223372036854776e+18 takes 21, while 1e20 would need 21 digits and
// becomes 1e+20. Exponents carry a sign and at least two digits.
INSTANTIATE_TEST_SUITE_P(
    Numbers, WriteForms,
    testing::Values(scalar("int64Min", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"),
                    scalar("int64Max", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"),
                    scalar("uint64Max", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"),
                    scalar("twoToThe53PlusOneStaysExact", std::int64_t{9007199254740993}, "9007199254740993"),
                    scalar("tenth", 0.1, "0.1"),
                    scalar("negativeFraction", -1.5, "-1.5"),
                    scalar("hugeExponent", 1e300, "1e+300"),
                    scalar("smallExponent", 1e-7, "1e-07"),
                    scalar("smallestSubnormal", 5e-324, "5e-324"),
                    scalar("integralDoubleWithoutFraction", 1.0, "1"),
                    scalar("negativeIntegralDouble", -3.0, "-3"),
                    scalar("negativeZeroAsZero", -0.0, "0"),
                    scalar("integralDoubleBeyondInt64", 9223372036854775808.0, "9223372036854775808"),
                    scalar("largeIntegralDoubleShortest", 1e20, "1e+20"),
                    scalar("trueLiteral", true, "true"),
                    scalar("falseLiteral", false, "false"),
                    scalar("nullLiteral", nullptr, "null")),
    [](const auto& test) { return std::string(test.param.name); });

// Members come out sorted by the bytes of the unescaped key, whatever order they were given in: /
// is 2F, B is 42, a is 61 and é starts with C3. A key that is the start of another comes first, so
// "a" precedes "a b". The pretty style indents by two spaces and keeps empty containers on one
// line.
INSTANTIATE_TEST_SUITE_P(
    Containers, WriteForms,
    testing::Values(
        WriteCase{"emptyArray", Array{}, "[]", "[]"},
        WriteCase{"emptyObject", Object{}, "{}", "{}"},
        WriteCase{"membersSortedAndSlashEscaped", Object{{"b", Array{1, 2}}, {"a", "x/y"}},
                  "{\n  \"a\" : \"x\\/y\",\n  \"b\" : [\n    1,\n    2\n  ]\n}", R"({"a":"x\/y","b":[1,2]})"},
        WriteCase{"nestedEmptyContainers", Object{{"c", Array{Value{Array{}}}}, {"b", Object{}}, {"a", Array{}}},
                  "{\n  \"a\" : [],\n  \"b\" : {},\n  \"c\" : [\n    []\n  ]\n}", R"({"a":[],"b":{},"c":[[]]})"},
        WriteCase{"keysInByteOrder",
                  Object{{"\xC3\xA9", 5}, {"b", 4}, {"a b", 3}, {"a", 2}, {"B", 1}, {"/", 0}},
                  "{\n  \"\\/\" : 0,\n  \"B\" : 1,\n  \"a\" : 2,\n  \"a b\" : 3,\n  \"b\" : 4,\n  \"\xC3\xA9\" : 5\n}",
                  "{\"\\/\":0,\"B\":1,\"a\":2,\"a b\":3,\"b\":4,\"\xC3\xA9\":5}"},
        WriteCase{"arrayOfObjects",
                  Array{Object{{"id", 1}, {"tags", Array{"x"}}}, Object{{"id", 2}, {"on", true}}},
                  "[\n  {\n    \"id\" : 1,\n    \"tags\" : [\n      \"x\"\n    ]\n  },\n"
                  "  {\n    \"id\" : 2,\n    \"on\" : true\n  }\n]",
                  R"([{"id":1,"tags":["x"]},{"id":2,"on":true}])"},
        WriteCase{"keysEscapedLikeStrings", Object{{"a\"\n", nullptr}}, "{\n  \"a\\\"\\n\" : null\n}",
                  R"({"a\"\n":null})"}),
    [](const auto& test) { return std::string(test.param.name); });

// Pieces written one after another read as the tree written at once; a
// Base64 string straight from its bytes as the string of its text.
TEST(JsonWriter, PiecesWriteWhatTheTreeWrites)
{
    for (const Value& value : {Value(0.1), Value(-0.0), Value(1e300), Value("a \"b\"/\n\xC3\xA9"), Value(true)}) {
        // Starting with a bracket shows that the function adds to the string and keeps what it
        // already holds.
        std::string out = "[";
        appendCompact(out, value);
        EXPECT_EQ(out, "[" + write(value, WriteStyle::compact));
    }
    std::string bytes;
    // 131 is odd, so the sequence 7, 138, 13 and so on passes through all 256 byte values before
    // it repeats.
    for (int i = 0; i < 5'000; ++i)
        bytes += static_cast<char>((i * 131 + 7) % 256);
    // Lengths 0 to 3 cover the Base64 endings: none, two padding signs, one, and none again. The
    // long input also brings in the slash of the Base64 alphabet, which has to be escaped as in
    // other strings.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, bytes.size()}) {
        std::string out;
        appendBase64String(out, std::string_view(bytes).substr(0, size));
        EXPECT_EQ(out, write(Value(base64Encode(std::string_view(bytes).substr(0, size))), WriteStyle::compact)) << size;
    }
}

TEST(JsonWriter, RefusesNonFiniteNumbersAnywhereInTheTree)
{
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        // The bad number sits two levels down and behind a good one, so a check of the top value
        // alone would miss it. JSON has no spelling for NaN or infinity.
        Value nested = Object{{"a", Array{1, bad}}};
        for (auto style : {WriteStyle::pretty, WriteStyle::compact}) {
            EXPECT_THROW(write(bad, style), WriteError);
            EXPECT_THROW(write(nested, style), WriteError);
        }
    }
}

// Strings are searched eight bytes at a time for what needs escaping or
// checking: each such byte, wherever it falls within those eight (from the
// start and from the end), is written as it would be alone.
TEST(JsonWriter, EscapesAndReplacementsHoldAtEveryPlaceInLongStrings)
{
    // The delete character and é are written unchanged. They are here because they must pass
    // through the search without being altered.
    const std::vector<std::pair<std::string, std::string>> specials = {
        {"/", "\\/"},      {"\"", "\\\""},    {"\\", "\\\\"},           {"\n", "\\n"},
        {"\x01", "\\u0001"}, {"\x1f", "\\u001f"}, {"\x7f", "\x7f"},          {"\xC3\xA9", "\xC3\xA9"},
        {"\xFF", "\xEF\xBF\xBD"}, {"\xE2\x82", "\xEF\xBF\xBD"}};
    // These 64 characters need no escaping. The slash of the Base64 alphabet is left out on
    // purpose of the comparison, as it would be escaped itself.
    const std::string body = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+=";
    for (const auto& [raw, written] : specials) {
        // Offsets 0 to 17 pass through two full groups of eight and into a third. At 0 the special
        // bytes are the very first and the very last of the string, so the cut-off E2 82 is also
        // tried with nothing after it.
        for (std::size_t offset = 0; offset <= 17; ++offset) {
            std::string text = body;
            // The later place is filled first, because inserting at the front would shift it. The
            // expected text is built in the same order, since the raw and written forms can differ
            // in length.
            text.insert(body.size() - offset, raw);
            text.insert(offset, raw);
            std::string expected = body;
            expected.insert(body.size() - offset, written);
            expected.insert(offset, written);
            EXPECT_EQ(write(Value(text), WriteStyle::compact), "\"" + expected + "\"") << raw << " at " << offset;
        }
    }
}

} // namespace
} // namespace platform::json
