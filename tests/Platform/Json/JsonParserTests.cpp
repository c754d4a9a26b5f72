// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include "tests/Platform/Json/JsonPrinting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace platform::json {
namespace {

// Checks what parse() makes of a text: the kind and value of numbers, decoded strings, the nesting
// it allows and the byte offset a ParseError carries. Two tables feed parameterized tests, one of
// numbers and one of malformed texts; the other tests build their own. Later tests ask the same of
// texts above 64 KiB with long strings made by base64Like(), which have to read like small ones.
// InPlaceDocument is checked there too: its raw() gives a view into the source text, so that text
// has to outlive the document.
struct NumberCase {
    const char* text;
    Value::Kind kind;
    Value value;
};

class NumberKinds : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberKinds, KeepTheNarrowestExactForm)
{
    Value parsed = parse(GetParam().text);
    EXPECT_EQ(parsed.kind(), GetParam().kind);
    EXPECT_EQ(parsed, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Parse, NumberKinds,
    testing::Values(NumberCase{"9223372036854775807", Value::Kind::integer, std::numeric_limits<std::int64_t>::max()},
                    NumberCase{"-9223372036854775808", Value::Kind::integer, std::numeric_limits<std::int64_t>::min()},
                    NumberCase{"9223372036854775808", Value::Kind::unsignedInteger,
                               std::uint64_t{9223372036854775808u}},
                    NumberCase{"18446744073709551615", Value::Kind::unsignedInteger,
                               std::numeric_limits<std::uint64_t>::max()},
                    NumberCase{"18446744073709551616", Value::Kind::floating, 18446744073709551616.0},
                    NumberCase{"-9223372036854775809", Value::Kind::floating, -9223372036854775809.0},
                    NumberCase{"9007199254740993", Value::Kind::integer, std::int64_t{9007199254740993}},
                    NumberCase{"-0", Value::Kind::integer, 0},
                    NumberCase{"1.0", Value::Kind::floating, 1.0},
                    NumberCase{"1e2", Value::Kind::floating, 100.0},
                    NumberCase{"5e-324", Value::Kind::floating, 5e-324}));

// The later member replaces the earlier one outright, even with another type: b ends as [3], with
// nothing of {"x":1} merged in.
TEST(JsonParser, DuplicateKeysKeepTheLastValue)
{
    Value parsed = parse(R"({"a":1,"b":{"x":1},"a":2,"b":[3]})");
    EXPECT_EQ(parsed, (Value(Object{{"a", 2}, {"b", Array{3}}})));
}

TEST(JsonParser, DecodesEscapesIntoUtf8)
{
    // The length is spelled out because the string ends in a NUL, at which a plain literal would
    // stop. Its 11 bytes are 2 for U+00E9, 4 for the surrogate pair joined into one character,
    // then slash, quote, backslash, newline and NUL.
    EXPECT_EQ(parse(R"("\u00e9\ud83d\ude00\/\"\\\n\u0000")"),
              Value(std::string("\xC3\xA9\xF0\x9F\x98\x80/\"\\\n\0", 11)));
}

TEST(JsonParser, SkipsALeadingByteOrderMark)
{
    EXPECT_EQ(parse("\xEF\xBB\xBF[1]"), Value(Array{1}));
}

struct ErrorCase {
    const char* name;
    std::string text;
    std::size_t offset;
};

class ParseErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrors, ReportWhereParsingStopped)
{
    try {
        parse(GetParam().text);
        FAIL() << "parsed " << GetParam().text;
    } catch (const ParseError& error) {
        EXPECT_EQ(error.byteOffset(), GetParam().offset) << error.what();
        EXPECT_EQ(std::string(error.what()).find("json.exception"), std::string::npos) << error.what();
    }
}

// An offset names the byte, counted from 0, that can't continue a valid text, or the text's length
// when it ends too soon. The lone surrogate is noticed at the closing quote, 8, where a second
// escape was due. ED A0 80 fails at A0, since ED alone may begin a valid character. A number too
// large for a double is reported at its start instead: 1 for [1e400].
INSTANTIATE_TEST_SUITE_P(
    Parse, ParseErrors,
    testing::Values(ErrorCase{"empty", "", 0},
                    ErrorCase{"onlyWhitespace", " \n", 2},
                    ErrorCase{"truncatedArray", "[1,2", 4},
                    ErrorCase{"truncatedString", R"({"a":"b)", 7},
                    ErrorCase{"trailingComma", "[1,]", 3},
                    ErrorCase{"trailingGarbage", R"({"a":1} x)", 8},
                    ErrorCase{"secondValue", "[1] [2]", 4},
                    ErrorCase{"invalidUtf8InString", "\"a\xFF\"", 2},
                    ErrorCase{"overlongUtf8", "\"\xC0\xAF\"", 1},
                    ErrorCase{"encodedSurrogate", "\"\xED\xA0\x80\"", 2},
                    ErrorCase{"invalidUtf8OutsideString", "\xC3\xA9", 0},
                    ErrorCase{"loneSurrogateEscape", R"(["\ud800"])", 8},
                    ErrorCase{"rawControlInString", "\"a\tb\"", 2},
                    ErrorCase{"leadingZero", "01", 1},
                    ErrorCase{"comment", "// x\n1", 0},
                    ErrorCase{"singleQuotes", "{'a':1}", 1},
                    ErrorCase{"nanLiteral", "NaN", 0},
                    ErrorCase{"numberOverflow", "[1e400]", 1}),
    [](const auto& test) { return std::string(test.param.name); });

std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonParser, AcceptsNestingUpToTheLimit)
{
    Value parsed = parse(nested(maximumParseDepth));
    std::size_t depth = 0;
    // Counts arrays from the root down. The step also runs for the innermost, empty array, after
    // value has become null, so [[]] counts as 2.
    for (const Value* value = &parsed; value; ++depth) {
        const Array& array = value->asArray();
        value = array.empty() ? nullptr : &array.front();
    }
    EXPECT_EQ(depth, maximumParseDepth);
}

std::size_t depthErrorOffset(const std::string& text)
{
    try {
        parse(text);
    } catch (const ParseError& error) {
        return error.byteOffset();
    }
    // FAIL() can't stand here, as it returns without a value; ADD_FAILURE() goes on, and the 0 is
    // only there to be returned.
    ADD_FAILURE() << "accepted nesting beyond the limit";
    return 0;
}

TEST(JsonParser, RefusesNestingBeyondTheLimitAtTheOpeningBracket)
{
    EXPECT_EQ(depthErrorOffset(nested(maximumParseDepth + 1)), maximumParseDepth);
    // Brackets inside a string are no nesting: level 513 is the 512th bracket
    // after the 7-byte prefix.
    EXPECT_EQ(depthErrorOffset(R"(["[{", )" + nested(maximumParseDepth) + "]"), 7 + maximumParseDepth - 1);
    // The objects are left open, so the error has to come at the brace that goes too deep and not
    // at the end of the text. Each level takes 5 bytes and the loop writes one level more than the
    // limit; with a limit of 512 the last brace lies at 5 * 512 = 2560.
    std::string objects;
    for (std::size_t level = 0; level <= maximumParseDepth; ++level)
        objects += R"({"a":)";
    EXPECT_EQ(depthErrorOffset(objects), 5 * maximumParseDepth);
}

} // namespace
} // namespace platform::json

namespace platform::json {
namespace {

// Large documents with long strings (Base64 images) take a faster road
// through the parser; what they read as must not change.
std::string base64Like(std::size_t length, char seed)
{
    std::string text;
    // A step of 7 shares no factor with 64, so all 64 characters come up before the text repeats.
    // The seed picks the start: 'a' is 97 and 97 % 64 is 33, which gives h, then o. None of the
    // characters needs an escape, so the written and decoded forms are equal.
    for (std::size_t i = 0; i < length; ++i)
        text += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7 + seed) % 64];
    return text;
}

TEST(JsonParser, LargeDocumentsWithLongStringsReadAsTheyAre)
{
    const std::string image = base64Like(40'000, 'a');
    const std::string otherImage = base64Like(30'000, 'b');
    const std::string longKey = base64Like(2'000, 'c');
    const std::string nonASCII = std::string(1'500, 'x') + "\xC3\xA9";
    const std::string escaped = std::string(1'500, 'y') + "\\n";
    // The sample mixes long and short strings, a long key with a space before its colon, and an
    // escape at the very end of a long string. Strings that start with U+0001 or read #0 are
    // ordinary data and have to come back unchanged, as keys too.
    const std::string text = "[{\"imagePNG\":\"" + image + "\",\"pinned\":true},"
                             "{\"" + longKey + "\" : \"" + otherImage + "\"},"
                             "[\"" + nonASCII + "\",\"" + escaped + "\"],"
                             "\"\\u0001short\",\"\\u0001\\u0001\",{\"\\u0001key\":\"\\u0001" + otherImage + "\"},"
                             "\"#0\",\"\\u0001\"]";
    ASSERT_GE(text.size(), 64u * 1024);

    const Value expected(Array{
        Value(Object{{"imagePNG", Value(image)}, {"pinned", Value(true)}}),
        Value(Object{{longKey, Value(otherImage)}}),
        Value(Array{Value(nonASCII), Value(std::string(1'500, 'y') + "\n")}),
        Value("\x01short"), Value("\x01\x01"),
        Value(Object{{"\x01key", Value("\x01" + otherImage)}}),
        Value("#0"), Value("\x01")});
    EXPECT_EQ(parse(text), expected);
}

// The same document with its long strings left where they lie: those read
// as written in the text, escapes and all; everything else as parse() reads
// it. A small document has nothing left in the text.
TEST(JsonParser, InPlaceDocumentsLeaveLongStringsInTheText)
{
    const std::string image = base64Like(40'000, 'a');
    const std::string escaped = std::string(1'500, 'y') + "\\n\\/";
    const std::string text = "[{\"imagePNG\":\"" + image + "\",\"pinned\":true},\"" + escaped + "\",\"\\u0001short\","
                             "\"\\u0001\\u0001\",\"" + base64Like(70'000, 'b') + "\"]";
    const InPlaceDocument document(text);
    const Array& root = document.root().asArray();
    const auto imageRaw = document.raw(*root[0].find("imagePNG"));
    ASSERT_TRUE(imageRaw);
    EXPECT_EQ(*imageRaw, image);
    EXPECT_GE(imageRaw->data(), text.data());
    EXPECT_LT(imageRaw->data(), text.data() + text.size()) << "a view of the text, not a copy";
    EXPECT_FALSE(document.raw(*root[0].find("pinned")));
    const auto escapedRaw = document.raw(root[1]);
    ASSERT_TRUE(escapedRaw);
    EXPECT_EQ(*escapedRaw, escaped);
    EXPECT_EQ(unescapedString(*escapedRaw), std::string(1'500, 'y') + "\n/");
    EXPECT_FALSE(document.raw(root[2]));
    EXPECT_EQ(root[2], Value("\x01short"));
    EXPECT_EQ(root[3], Value("\x01\x01"));
    EXPECT_TRUE(document.raw(root[4]));

    // The image that stayed in the larger text isn't left there now, because the whole document is
    // small. The temporary string is gone after this statement, so the tree has to stand without
    // it in the lines below.
    const InPlaceDocument small("[\"" + image + "\"]");
    EXPECT_FALSE(small.raw(small.root().asArray()[0]));
    EXPECT_EQ(small.root(), Value(Array{Value(image)}));
    EXPECT_THROW(InPlaceDocument("[\"" + image + "\",tru]"), ParseError);
}

TEST(JsonParser, ALargeDocumentThatIsOneLongStringReadsWhole)
{
    const std::string image = base64Like(70'000, 'd');
    EXPECT_EQ(parse("\"" + image + "\""), Value(image));
}

TEST(JsonParser, ErrorsInLargeDocumentsNameTheirPlaceInTheText)
{
    const std::string image = base64Like(70'000, 'e');
    const std::string text = "[\"" + image + "\",tru]";
    try {
        parse(text);
        FAIL() << "parsed";
    } catch (const ParseError& error) {
        // Two bytes come before the image and five after it: the closing quote, the comma and tru.
        // The offset is that of the ], where the e was due: 70,000 + 7 = 70,007.
        EXPECT_EQ(error.byteOffset(), image.size() + 7);
    }
    EXPECT_THROW(parse("[\"" + image), ParseError);
    EXPECT_THROW(parse("[\"" + image + "\x01\"]"), ParseError);
}

} // namespace
} // namespace platform::json

namespace platform::json {
namespace {

// Long strings are read eight bytes at a time and their escapes replaced
// outside the parser: every escape, at every place within those eight bytes
// (from the string's start and from its end), reads as the parser reads it.
// Escapes outside the simple ones are left to the parser in the same text.
TEST(JsonParser, EscapesInLongStringsReadTheSameWhereverTheyFall)
{
    struct Escape {
        std::string written;
        std::string read;
    };
    const std::vector<Escape> escapes = {
        {"\\/", "/"},     {"\\\"", "\""},      {"\\\\", "\\"},      {"\\b", "\b"},
        {"\\f", "\f"},    {"\\n", "\n"},       {"\\r", "\r"},       {"\\t", "\t"},
        {"\\u0041", "A"}, {"\\u007F", "\x7f"}, {"\\u0000", std::string(1, '\0')},
        {"\\u00e9", "\xC3\xA9"}, {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, {"\xC3\xA9", "\xC3\xA9"}};
    const std::string padding = base64Like(70'000, 'f');
    for (const Escape& escape : escapes) {
        for (std::size_t offset = 0; offset <= 17; ++offset) {
            const std::string body = base64Like(1'100, static_cast<char>('a' + offset));
            std::string written = body;
            // The insertion near the end comes first; done second, its position would be counted
            // in a string already grown at the front. With offset 3 the escape goes in at 1,097 of
            // 1,100, keeping 3 characters behind it, and then at 3. Offset 0 puts one at each end
            // of the string.
            written.insert(body.size() - offset, escape.written);
            written.insert(offset, escape.written);
            std::string read = body;
            read.insert(body.size() - offset, escape.read);
            read.insert(offset, escape.read);
            const Value expected(Array{Value(padding), Value(read)});
            EXPECT_EQ(parse("[\"" + padding + "\",\"" + written + "\"]"), expected)
                << escape.written << " at " << offset;
        }
    }
}

TEST(JsonParser, BrokenEscapesInLongStringsAreErrorsAtTheirPlace)
{
    const std::string padding = base64Like(70'000, 'g');
    const std::string body = base64Like(1'100, 'h');
    for (const std::string broken : {"\\x", "\\u00g1", "\\u12!", "\x1f", "\\ud83d!"}) {
        const std::string text = "[\"" + padding + "\",\"" + body.substr(0, 13) + broken + body.substr(13) + "\"]";
        try {
            parse(text);
            ADD_FAILURE() << "parsed " << broken;
        } catch (const ParseError& error) {
            // The broken part follows 2 bytes of opening, the padding, 3 bytes between the strings
            // and 13 characters of body, so it starts at 70,000 + 5 + 13 = 70,018. Where exactly
            // it fails depends on the escape, so the range runs from its first byte to the one
            // just behind it.
            EXPECT_GE(error.byteOffset(), padding.size() + 5 + 13) << broken;
            EXPECT_LE(error.byteOffset(), padding.size() + 5 + 13 + broken.size()) << broken;
        }
    }
    // This text ends right after a backslash, so there is no next character to tell which escape
    // it is.
    EXPECT_THROW(parse("[\"" + padding + "\",\"" + body + "\\"), ParseError);
}

} // namespace
} // namespace platform::json
