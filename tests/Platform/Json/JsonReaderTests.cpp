// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonReader.h"

#include "Platform/Json/JsonParser.h"

#include "tests/Platform/Json/JsonPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <variant>

namespace platform::json {
namespace {

// Reads one fixed JSON tree through Reader and checks the typed values as well as the messages of
// DecodeError. A Reader steps down with member(), entry() and element(), and its path grows with
// each step; a step to something absent doesn't throw, and the problem comes out at the typed
// read, with the full path. The tree is parsed once, on first use, and shared unchanged by the
// tests, so an edit to it can upset the sizes, values and paths that several of them expect.
const Value& document()
{
    static const Value parsed = parse(R"({
        "taskbar": {"pinned": ["a", "b", 3], "size": 48, "autoHide": true},
        "keyboard": {"appProfiles": {"com.x": {"policy": 5}, "a\"b/c": {"policy": "x"}}},
        "flags": [{"on": 1}, {"on": false}],
        "nothing": null,
        "numbers": {"one": 1.0, "half": 1.5, "big": 18446744073709551615, "huge": 1e300, "text": "1",
                    "yes": true, "eleven": 11, "minusOne": -1, "ten": 10, "min": -9223372036854775808}
    })");
    return parsed;
}

// Turns the outcome into text so that one comparison covers it: a read that succeeds gives "no
// error", which matches none of the expected messages. Exceptions other than DecodeError pass
// through to GoogleTest.
std::string errorOf(const std::function<void(const Reader&)>& read)
{
    try {
        read(Reader(document()));
    } catch (const DecodeError& error) {
        return error.what();
    }
    return "no error";
}

struct PathCase {
    const char* name;
    std::function<void(const Reader&)> read;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase.
void PrintTo(const PathCase& pathCase, std::ostream* out)
{
    *out << pathCase.name;
}

class ReaderErrors : public testing::TestWithParam<PathCase> {};

TEST_P(ReaderErrors, NameTheKeyPathAndTheProblem)
{
    EXPECT_EQ(errorOf(GetParam().read), GetParam().message);
}

// A member adds its name after a dot, which is left out at the root, an element adds [n], and an
// entry adds its key as a JSON string in brackets, so the dot in com.x can't be taken for a step.
// In the key a"b/c both the quote and the slash are escaped. The path goes on past the first step
// that finds nothing, as missing.deeper[1] shows. Null gives the same message as an absent value,
// and an error at the root has no path and no colon.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReaderErrors,
    testing::Values(
        PathCase{"elementOfMember", [](const Reader& r) { r.member("taskbar").member("pinned").element(2).string(); },
                 "taskbar.pinned[2]: expected a string"},
        PathCase{"entryBetweenMembers",
                 [](const Reader& r) { r.member("keyboard").member("appProfiles").entry("com.x").member("policy").string(); },
                 R"(keyboard.appProfiles["com.x"].policy: expected a string)"},
        PathCase{"absentEntry",
                 [](const Reader& r) { r.member("keyboard").member("appProfiles").entry("com.y").member("policy").string(); },
                 R"(keyboard.appProfiles["com.y"].policy: missing value)"},
        PathCase{"entryKeyWrittenAsJsonString",
                 [](const Reader& r) { r.member("keyboard").member("appProfiles").entry("a\"b/c").member("policy").boolean(); },
                 R"(keyboard.appProfiles["a\"b\/c"].policy: expected a boolean)"},
        PathCase{"booleanNeverFromNumber", [](const Reader& r) { r.member("flags").element(0).member("on").boolean(); },
                 "flags[0].on: expected a boolean"},
        PathCase{"absentElement", [](const Reader& r) { r.member("flags").element(3).member("on").boolean(); },
                 "flags[3].on: missing value"},
        PathCase{"nullIsMissing", [](const Reader& r) { r.member("nothing").integer(); }, "nothing: missing value"},
        PathCase{"absentChainFromRoot", [](const Reader& r) { r.member("missing").member("deeper").element(1).number(); },
                 "missing.deeper[1]: missing value"},
        PathCase{"objectIsNoArray", [](const Reader& r) { r.member("taskbar").array(); }, "taskbar: expected an array"},
        PathCase{"arrayIsNoObject", [](const Reader& r) { r.member("taskbar").member("pinned").object(); },
                 "taskbar.pinned: expected an object"},
        PathCase{"sizeOfNoArray", [](const Reader& r) { (void)r.member("taskbar").member("size").size(); },
                 "taskbar.size: expected an array"},
        PathCase{"numberFromString", [](const Reader& r) { r.member("taskbar").member("pinned").element(0).number(); },
                 "taskbar.pinned[0]: expected a number"},
        PathCase{"entryAtRoot", [](const Reader& r) { r.entry("taskbar").member("size").string(); },
                 R"(["taskbar"].size: expected a string)"},
        PathCase{"elementOfRootObjectIsAbsent", [](const Reader& r) { r.element(0).string(); }, "[0]: missing value"},
        PathCase{"rootHasNoPath", [](const Reader& r) { r.array(); }, "expected an array"}),
    [](const auto& test) { return std::string(test.param.name); });

// Both limits are inclusive. A message is given here without its path, as the test puts the path
// and a colon before it.
struct IntegerCase {
    const char* member;
    std::int64_t minimum;
    std::int64_t maximum;
    std::variant<std::int64_t, const char*> expected; // the value, or the error message
};

class ReaderIntegers : public testing::TestWithParam<IntegerCase> {};

TEST_P(ReaderIntegers, AcceptOnlyIntegralNumbersInRange)
{
    const IntegerCase& integerCase = GetParam();
    Reader number = Reader(document()).member("numbers").member(integerCase.member);
    // get_if gives null when the row holds a message, which marks a read that has to throw.
    if (auto* value = std::get_if<std::int64_t>(&integerCase.expected)) {
        EXPECT_EQ(number.integer(integerCase.minimum, integerCase.maximum), *value);
    } else {
        try {
            number.integer(integerCase.minimum, integerCase.maximum);
            ADD_FAILURE() << "read " << integerCase.member;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.what(), std::string("numbers.") + integerCase.member + ": "
                                        + std::get<const char*>(integerCase.expected));
        }
    }
}

constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto fullRange = "integer out of range (-9223372036854775808...9223372036854775807)";

// What counts is the number and not its written form: 1.0 has no fraction and is accepted.
// 18446744073709551615 and 1e300 are whole but too large, so they are reported as out of range,
// while 1.5, the string "1" and true are no integers at all and aren't converted.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReaderIntegers,
    testing::Values(IntegerCase{"one", int64Min, int64Max, std::int64_t{1}},
                    IntegerCase{"min", int64Min, int64Max, int64Min},
                    IntegerCase{"ten", 0, 10, std::int64_t{10}},
                    IntegerCase{"half", int64Min, int64Max, "expected an integer"},
                    IntegerCase{"text", int64Min, int64Max, "expected an integer"},
                    IntegerCase{"yes", int64Min, int64Max, "expected an integer"},
                    IntegerCase{"big", int64Min, int64Max, fullRange},
                    IntegerCase{"huge", int64Min, int64Max, fullRange},
                    IntegerCase{"eleven", 0, 10, "integer out of range (0...10)"},
                    IntegerCase{"minusOne", 0, 10, "integer out of range (0...10)"}));

TEST(JsonReader, ReadsTypedValues)
{
    Reader root(document());
    Reader taskbar = root.member("taskbar");
    EXPECT_EQ(taskbar.member("pinned").element(1).string(), "b");
    EXPECT_EQ(taskbar.member("size").number(), 48.0);
    EXPECT_TRUE(taskbar.member("autoHide").boolean());
    EXPECT_EQ(taskbar.member("pinned").size(), 3u);
    EXPECT_EQ(root.member("keyboard").member("appProfiles").object().size(), 2u);
    EXPECT_EQ(root.member("flags").array().size(), 2u);
    EXPECT_FALSE(root.member("flags").element(1).member("on").boolean());
}

// A value of the wrong type, such as 48 read as a string, or one outside the limits, such as 11
// for 0...10, still throws, so bad data isn't mistaken for a missing value.
TEST(JsonReader, LenientReadsAreEmptyOnlyWhenMissingOrNull)
{
    Reader root(document());
    EXPECT_EQ(root.member("absent").optionalString(), std::nullopt);
    EXPECT_EQ(root.member("nothing").optionalInteger(), std::nullopt);
    EXPECT_EQ(root.member("taskbar").member("autoHide").optionalBoolean(), true);
    EXPECT_EQ(root.member("numbers").member("half").optionalNumber(), 1.5);
    EXPECT_EQ(root.member("numbers").member("ten").optionalInteger(0, 10), 10);
    EXPECT_THROW(root.member("taskbar").member("size").optionalString(), DecodeError);
    EXPECT_THROW(root.member("numbers").member("eleven").optionalInteger(0, 10), DecodeError);
}

// Null is missing but not absent: value() returns it, whereas for an absent member there is
// nothing to return and it throws. Asking a number for a member, as with size here, gives an
// absent reader and not a type error.
TEST(JsonReader, AbsentAndNullAreTold)
{
    Reader root(document());
    EXPECT_TRUE(root.member("absent").isAbsent());
    EXPECT_TRUE(root.member("nothing").isMissing());
    EXPECT_FALSE(root.member("nothing").isAbsent());
    EXPECT_TRUE(root.member("nothing").value().isNull());
    EXPECT_THROW(root.member("absent").value(), DecodeError);
    EXPECT_TRUE(root.member("taskbar").member("size").member("x").isAbsent());
}

// The readers in between are temporaries, destroyed at the end of each statement. A child that
// looked up its path through a pointer to its parent would be left dangling here.
TEST(JsonReader, ChildKeepsItsPathAfterTheReaderItCameFromIsGone)
{
    Reader pinned = Reader(document()).member("taskbar").member("pinned");
    Reader policy = Reader(document()).member("keyboard").member("appProfiles").entry("com.x").member("policy");
    EXPECT_EQ(pinned.element(2).path(), "taskbar.pinned[2]");
    EXPECT_EQ(policy.path(), R"(keyboard.appProfiles["com.x"].policy)");
}

// what() joins the two parts with a colon, as the path cases show. A caller that needs one part
// doesn't have to search for that colon, which a key may contain as well.
TEST(JsonReader, DecodeErrorKeepsPathAndProblemApart)
{
    try {
        Reader(document()).member("taskbar").member("pinned").element(2).string();
        FAIL();
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path(), "taskbar.pinned[2]");
        EXPECT_EQ(error.problem(), "expected a string");
    }
}

} // namespace
} // namespace platform::json
