// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/PreservedJSONFields.h"

#include "Platform/Json/JsonParser.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

// Checks how JSON content that a typed record can't hold is carried past it.
// capturePreservedFields compares a raw document with a baseline, the same data without the extra
// members, and returns a tree of what the baseline lacks, or nothing if there is no such member.
// applyPreservedFields later merges that tree into the current, possibly edited, document.
// roundTrip chains the two for the table of cases; the tests after the table look at the captured
// tree and at the helpers for identity and extra keys.
JSONValue json(std::string_view text)
{
    return platform::json::parse(text);
}

// Captures `raw` against `baseline` and applies what was kept to `current`.
JSONValue roundTrip(std::string_view raw, std::string_view baseline, std::string_view current)
{
    auto fields = capturePreservedFields(json(raw), json(baseline));
    // An empty result means there is nothing to put back, and it must not be dereferenced.
    if (!fields)
        return json(current);
    return applyPreservedFields(*fields, json(current));
}

struct PreservationRow {
    const char* name;
    const char* raw;
    const char* baseline;
    const char* current;
    const char* expected;
};

// gtest finds this overload through the namespace of the argument and prints the row's name
// instead of its raw bytes.
void PrintTo(const PreservationRow& row, std::ostream* out)
{
    *out << row.name;
}

class Preservation : public testing::TestWithParam<PreservationRow> {};

TEST_P(Preservation, PutsBackWhatTheTypedFormDoesNotCarry)
{
    const auto& row = GetParam();
    EXPECT_EQ(roundTrip(row.raw, row.baseline, row.current), json(row.expected));
}

// In objects, an extra goes back only where the current document lacks the key, so "b" stays 7.
// Array elements with an identity are found by it: "P" gets "w" back although it moved to second
// place. Without one, an element must equal its baseline at the same index: {"v":1} gets "w" back
// at index 0, but not after moving to index 1 or changing to 2. A third raw element against a
// baseline of two has no counterpart, so its extra is lost.
const PreservationRow preservationRows[] = {
    {"ExtraMemberIsKept", R"({"a":1,"b":2})", R"({"a":1})", R"({"a":5})", R"({"a":5,"b":2})"},
    {"CurrentMemberWinsOverExtra", R"({"a":1,"b":2})", R"({"a":1})", R"({"a":1,"b":7})", R"({"a":1,"b":7})"},
    {"NestedExtraFollowsItsMember", R"({"a":{"x":1,"y":2}})", R"({"a":{"x":1}})", R"({"a":{"x":3}})",
     R"({"a":{"x":3,"y":2}})"},
    {"NestedExtraDroppedWithItsMember", R"({"a":{"x":1,"y":2}})", R"({"a":{"x":1}})", R"({"b":1})", R"({"b":1})"},
    {"NullExtraIsWrittenBackAsNull", R"({"a":1,"b":null})", R"({"a":1})", R"({"a":1})", R"({"a":1,"b":null})"},
    {"AllMembersKeptAgainstAnEmptyBaseline", R"({"a":1,"b":[2]})", "{}", "{}", R"({"a":1,"b":[2]})"},
    {"DifferentScalarIsNotKept", R"({"a":"text"})", R"({"a":1})", R"({"a":2})", R"({"a":2})"},
    {"KindMismatchKeepsNothing", R"({"a":{"x":1}})", R"({"a":[1]})", R"({"a":[1]})", R"({"a":[1]})"},
    {"TreeOverValueOfAnotherKindAppliesNothing", R"({"a":{"x":1,"y":2}})", R"({"a":{"x":1}})", R"({"a":3})",
     R"({"a":3})"},
    {"ElementsBeyondTheBaselineAreLost", R"([{"v":1,"w":1},{"v":2,"w":2},{"v":3,"w":3}])", R"([{"v":1},{"v":2}])",
     R"([{"v":1},{"v":2},{"v":3}])", R"([{"v":1,"w":1},{"v":2,"w":2},{"v":3}])"},
    {"ElementFollowsItsIdentity", R"([{"id":"P","v":1,"w":true}])", R"([{"id":"P","v":1}])",
     R"([{"id":"Q","v":2},{"id":"P","v":3}])", R"([{"id":"Q","v":2},{"id":"P","v":3,"w":true}])"},
    {"ElementWithoutIdentityMatchesOnlyUnchangedAtItsIndex", R"([{"v":1,"w":9}])", R"([{"v":1}])", R"([{"v":1}])",
     R"([{"v":1,"w":9}])"},
    {"ChangedElementWithoutIdentityLosesItsExtra", R"([{"v":1,"w":9}])", R"([{"v":1}])", R"([{"v":2}])",
     R"([{"v":2}])"},
    {"MovedElementWithoutIdentityLosesItsExtra", R"([{"v":1,"w":9}])", R"([{"v":1}])", R"([{"v":0},{"v":1}])",
     R"([{"v":0},{"v":1}])"},
    {"SignatureStableIDIsTheIdentity", R"([{"signature":{"stableID":"s"},"x":1}])", R"([{"signature":{"stableID":"s"}}])",
     R"([{"n":0,"signature":{"stableID":"t"}},{"signature":{"stableID":"s"},"n":1}])",
     R"([{"n":0,"signature":{"stableID":"t"}},{"signature":{"stableID":"s"},"n":1,"x":1}])"},
    {"IdentityComparesNumbersByValue", R"([{"id":1,"w":2}])", R"([{"id":1.0}])", R"([{"id":1}])",
     R"([{"id":1,"w":2}])"},
};

// The row name becomes part of the test name, so it must be unique and made of ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Config, Preservation, testing::ValuesIn(preservationRows),
    [](const testing::TestParamInfo<PreservationRow>& row) { return std::string(row.param.name); });

TEST(PreservedJSONFields, EqualRawAndBaselineLeaveNoTree)
{
    EXPECT_FALSE(capturePreservedFields(json(R"({"a":{"b":[1,{"c":2}]}})"), json(R"({"a":{"b":[1,{"c":2}]}})")));
    // Differing values are no reason to keep anything; only members that a baseline object lacks
    // are.
    EXPECT_FALSE(capturePreservedFields(json("3"), json(R"("x")")));
    EXPECT_FALSE(capturePreservedFields(json("[1,2]"), json("[1,3]")));
}

TEST(PreservedJSONFields, CapturedTreeRecordsExtrasChildrenAndEntries)
{
    auto tree = capturePreservedFields(json(R"({"a":1,"b":2,"c":{"y":2},"d":[{"id":"P","w":1}]})"),
                                       json(R"({"a":1,"c":{},"d":[{"id":"P"}]})"));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->kind, PreservedJSONFields::Kind::object);
    EXPECT_EQ(tree->extras, (JSONObject{{"b", 2}}));
    // Only "c" and "d" get a child. "a" agrees with the baseline and leaves no trace, and "b" is
    // an extra of the root itself.
    ASSERT_EQ(tree->children.size(), 2u);
    EXPECT_EQ(tree->children.at("c").extras, (JSONObject{{"y", 2}}));
    const auto& list = tree->children.at("d");
    EXPECT_EQ(list.kind, PreservedJSONFields::Kind::array);
    ASSERT_EQ(list.entries.size(), 1u);
    // An entry holds index, identity and baseline together, which is what both ways of matching
    // need: by identity, or by an unchanged element at its index.
    EXPECT_EQ(list.entries[0].index, 0u);
    EXPECT_EQ(list.entries[0].identity, JSONValue("P"));
    EXPECT_EQ(list.entries[0].baseline, json(R"({"id":"P"})"));
}

TEST(PreservedJSONFields, ArrayIdentityLooksForIdThenSignatureThenStableIDThenBundleID)
{
    // A key that is present ends the search even when its value is null. The identity is then a
    // JSON null, which is not the same as nullopt.
    EXPECT_EQ(preservedArrayIdentity(json(R"({"id":null,"stableID":"s"})")), JSONValue(nullptr));
    EXPECT_EQ(preservedArrayIdentity(json(R"({"signature":{"stableID":"s"},"bundleID":"b"})")), JSONValue("s"));
    // A signature that is an object ends the search too, even without a stableID, and bundleID is
    // not consulted. One that is no object, as in the next line, is passed over.
    EXPECT_EQ(preservedArrayIdentity(json(R"({"signature":{},"bundleID":"b"})")), std::nullopt);
    EXPECT_EQ(preservedArrayIdentity(json(R"({"signature":"x","stableID":"s","bundleID":"b"})")), JSONValue("s"));
    EXPECT_EQ(preservedArrayIdentity(json(R"({"signature":"x","bundleID":"b"})")), JSONValue("b"));
    EXPECT_EQ(preservedArrayIdentity(json(R"({"v":1})")), std::nullopt);
    // A bare string has no members, so its text "id" is not taken for a key.
    EXPECT_EQ(preservedArrayIdentity(json(R"("id")")), std::nullopt);
}

TEST(PreservedJSONFields, ExtraKeysAreTheRawMembersTheBaselineLacks)
{
    // Presence counts, not value: "a" differs but is in both, "b" is kept although it is null, and
    // "c" exists only in the baseline and is ignored.
    EXPECT_EQ(preservedExtraKeys(json(R"({"a":1,"b":null})").asObject(), json(R"({"a":2,"c":3})").asObject()),
              (JSONObject{{"b", nullptr}}));
}

} // namespace
} // namespace vantrel::core
