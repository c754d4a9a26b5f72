// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventAccess.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vantrel::core {
namespace {

// Checks the conversions a key press goes through: event flag word to modifier set and back,
// platform event to snapshot and back, and snapshot to JSON and back. Five flag bits stand for the
// modifier values 1, 2, 4, 8 and 16, and those small values are what snapshots and their JSON
// carry. The table tests take rows of inputs and expected results, with the row's name used as the
// end of the test's name. No state passes between tests, so they can run in any order.
struct FlagCase {
    const char* name;
    std::uint64_t flags;
    // Expected sum of 1 for shift, 2 for control, 4 for option, 8 for command and 16 for function.
    // Control with option gives 2 + 4 = 6, whatever other bits the flag word has.
    std::int64_t modifiers;
};

class KeyboardEventFlagsTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(KeyboardEventFlagsTest, KeepsTheFiveModifierBitsAndDropsTheRest)
{
    const FlagCase& flagCase = GetParam();
    const KeyboardModifiers modifiers = KeyboardEventFlags::toModifiers(flagCase.flags);
    EXPECT_EQ(modifiers.rawValue, flagCase.modifiers);

    // The way back can't restore bits that the modifiers never held, so the expected word is the
    // input cut to the five masks. For 0x110000 the modifiers are 8 and the word that comes back
    // is 0x100000.
    const std::uint64_t masks = KeyboardEventFlags::shift | KeyboardEventFlags::control | KeyboardEventFlags::option
        | KeyboardEventFlags::command | KeyboardEventFlags::function;
    EXPECT_EQ(KeyboardEventFlags::fromModifiers(modifiers), flagCase.flags & masks);
}

// The rows cover each bit alone, all five together (0x9E0000 gives 1 + 2 + 4 + 8 + 16 = 31), and
// words with foreign bits mixed in. Row names go into the test names, so they must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Flags, KeyboardEventFlagsTest,
    ::testing::Values(FlagCase{"None", 0, 0},
                      FlagCase{"Shift", 0x20000, 1},
                      FlagCase{"Control", 0x40000, 2},
                      FlagCase{"Option", 0x80000, 4},
                      FlagCase{"Command", 0x100000, 8},
                      FlagCase{"Function", 0x800000, 16},
                      FlagCase{"AllFive", 0x9E0000, 31},
                      FlagCase{"CapsLockWithCommand", 0x10000 | 0x100000, 8},
                      FlagCase{"NumericPadAndNonCoalesced", 0x200000 | 0x100, 0},
                      FlagCase{"HelpWithControlOption", 0x400000 | 0x40000 | 0x80000, 6},
                      FlagCase{"DeviceBitsWithShift", 0x20000 | 0x2 | 0x20, 1}),
    [](const auto& test) { return std::string(test.param.name); });

// The table tests run under the suite name Flags/KeyboardEventFlagsTest, so this plain test can
// share the base name without gtest seeing two fixtures in one suite.
TEST(KeyboardEventFlagsTest, ModifierBitsOutsideTheFiveProduceNoFlags)
{
    // Of 8, 32 and 1024 just the 8 is a known modifier, so the result is the command flag with
    // nothing added for the other two.
    EXPECT_EQ(KeyboardEventFlags::fromModifiers({8 | 32 | 1024}), KeyboardEventFlags::command);
    // A raw value of -1 has all its bits set, which turns on the five flags and must not leak into
    // other positions of the word.
    EXPECT_EQ(KeyboardEventFlags::fromModifiers({-1}), 0x9E0000u);
}

// Code elsewhere compares these constants with the key code field of events, and encoded snapshots
// hold the same numbers (escape is written as 53 below). Changing one alters both key matching and
// the meaning of JSON already written.
TEST(KeyCodeTest, NamesTheKeysOfTheAnsiLayout)
{
    EXPECT_EQ(KeyCode::a, 0);
    EXPECT_EQ(KeyCode::returnKey, 36);
    EXPECT_EQ(KeyCode::deleteKey, 51);
    EXPECT_EQ(KeyCode::forwardDelete, 117);
    EXPECT_EQ(KeyCode::escape, 53);
    EXPECT_EQ(KeyCode::end, 119);
    EXPECT_EQ(KeyCode::f2, 120);
    EXPECT_EQ(KeyCode::upArrow, 126);
    EXPECT_EQ(KeyCode::printScreen, 105);
    EXPECT_EQ(KeyCode::scrollLock, 107);
    EXPECT_EQ(KeyCode::pause, 113);
    EXPECT_EQ(KeyCode::f13, 130);
    EXPECT_EQ(KeyCode::f15, 136);
}

// The bridge to a real event: the snapshot reads the key code and the five
// modifier bits; applying it writes the key code and replaces the flags whole,
// so caps lock does not survive a rewrite. Neither reads nor changes the type.
TEST(KeyboardEventAccessTest, ReadsAndRewritesKeyCodeAndModifiersButNeverTheType)
{
    // The event starts as a key-down with one bit outside the five, so both directions have
    // something to drop: reading must give modifiers 8, and writing must leave the command flag
    // alone.
    platform::InputEvent event = platform::InputEvent::keyboard(KeyCode::c, true, 0x10000 | KeyboardEventFlags::command);
    // A location set on purpose lets the comparison after the rewrite notice if applying a
    // snapshot resets fields it has no business with.
    event.setLocation({40, 60});

    // The phase comes from the argument and not from the event: this event is a key-down, yet the
    // snapshot says keyUp. Callers must therefore work out the phase themselves, for which
    // keyboardEventPhase exists.
    EXPECT_EQ(keyboardEventSnapshot(event, KeyboardEventPhase::keyUp),
              (KeyboardEventSnapshot{KeyboardEventPhase::keyUp, KeyCode::c, {8}}));

    platform::InputEvent rewritten = event;
    applyKeyboardEventSnapshot(rewritten, {KeyboardEventPhase::keyUp, KeyCode::v, {8}});
    EXPECT_EQ(rewritten.flags(), KeyboardEventFlags::command);
    EXPECT_EQ(rewritten.integerValueField(platform::InputEventField::keyboardEventKeycode), KeyCode::v);
    // The applied snapshot says keyUp but the event stays a key-down, because the phase is not
    // written back.
    EXPECT_EQ(rewritten.type(), platform::InputEventType::keyDown);
    EXPECT_EQ(rewritten.location(), event.location());

    // A key code field wider than 16 bits is cut to its low 16 bits.
    event.setIntegerValueField(platform::InputEventField::keyboardEventKeycode, 0x10000 + KeyCode::escape);
    // 0x10000 + 53 is 0x10035, and its low 16 bits are 0x35, which is 53 again.
    EXPECT_EQ(keyboardEventSnapshot(event, KeyboardEventPhase::keyDown).keyCode, KeyCode::escape);

    // An event type that is not a key press or release has no phase, so the result is an optional
    // and callers must handle the empty case before building a snapshot.
    EXPECT_EQ(keyboardEventPhase(platform::InputEventType::keyDown), KeyboardEventPhase::keyDown);
    EXPECT_EQ(keyboardEventPhase(platform::InputEventType::keyUp), KeyboardEventPhase::keyUp);
    EXPECT_EQ(keyboardEventPhase(platform::InputEventType::leftMouseDown), std::nullopt);
}

platform::json::Value parse(const std::string& text) { return platform::json::parse(text); }

TEST(KeyboardEventSnapshotTest, WritesItsThreeKeysAndReadsThemBack)
{
    // Modifiers 14 is 2 + 4 + 8: control, option and command together.
    const KeyboardEventSnapshot snapshot{KeyboardEventPhase::keyUp, KeyCode::escape, {14}};
    const platform::json::Value json = encode(snapshot);
    // Comparing parsed values instead of text keeps the test independent of spacing in the written
    // JSON.
    EXPECT_EQ(json, parse(R"({"keyCode": 53, "modifiers": 14, "phase": "keyUp"})"));

    EXPECT_EQ(decodeKeyboardEventSnapshot(platform::json::Reader(json)), snapshot);
    // 65535 is the largest key code that fits in 16 bits; 65536 is refused in the table below.
    const platform::json::Value highest = parse(R"({"phase": "keyDown", "keyCode": 65535, "modifiers": 0})");
    EXPECT_EQ(decodeKeyboardEventSnapshot(platform::json::Reader(highest)),
              (KeyboardEventSnapshot{KeyboardEventPhase::keyDown, 65535, {}}));
}

struct BadSnapshot {
    const char* name;
    const char* json;
    const char* path;
};

class KeyboardEventSnapshotDecodingTest : public ::testing::TestWithParam<BadSnapshot> {};

TEST_P(KeyboardEventSnapshotDecodingTest, RefusesTheDocumentAndNamesTheKey)
{
    const platform::json::Value json = parse(GetParam().json);
    // EXPECT_THROW would check the type but not the path, so the exception is caught by hand. An
    // exception of another type leaves the body and gtest reports it as a failure.
    try {
        decodeKeyboardEventSnapshot(platform::json::Reader(json));
        FAIL() << "decoded " << GetParam().json;
    } catch (const platform::json::DecodeError& error) {
        EXPECT_EQ(error.path(), GetParam().path);
    }
}

// The object rows break one key and leave the other two valid, so the reported path can come from
// that key alone. The key code rows at 65536 and -1 sit just outside the 16-bit range: JSON out of
// range is refused, while the same field on an event is cut to 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Documents, KeyboardEventSnapshotDecodingTest,
    ::testing::Values(BadSnapshot{"MissingPhase", R"({"keyCode": 1, "modifiers": 0})", "phase"},
                      BadSnapshot{"UnknownPhase", R"({"phase": "keyRepeat", "keyCode": 1, "modifiers": 0})", "phase"},
                      BadSnapshot{"MissingKeyCode", R"({"phase": "keyDown", "modifiers": 0})", "keyCode"},
                      BadSnapshot{"NullKeyCode", R"({"phase": "keyDown", "keyCode": null, "modifiers": 0})", "keyCode"},
                      BadSnapshot{"KeyCodeAbove16Bits", R"({"phase": "keyDown", "keyCode": 65536, "modifiers": 0})",
                                  "keyCode"},
                      BadSnapshot{"NegativeKeyCode", R"({"phase": "keyDown", "keyCode": -1, "modifiers": 0})",
                                  "keyCode"},
                      BadSnapshot{"MissingModifiers", R"({"phase": "keyDown", "keyCode": 1})", "modifiers"},
                      BadSnapshot{"ModifiersAsText", R"({"phase": "keyDown", "keyCode": 1, "modifiers": "8"})",
                                  "modifiers"},
                      BadSnapshot{"NotAnObject", R"([1, 2, 3])", ""}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vantrel::core
