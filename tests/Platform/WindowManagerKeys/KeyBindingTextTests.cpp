// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/linux/KeyBindingText.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// These carry the short names the expected chords are written with, so a row can OR them together.
// The Alt key is the alternate flag and Super is the command flag.
constexpr std::uint64_t shift = InputEventFlags::shift;
constexpr std::uint64_t control = InputEventFlags::control;
constexpr std::uint64_t alt = InputEventFlags::alternate;
constexpr std::uint64_t super = InputEventFlags::command;

// One row of either table: a text and what parsing it must give, where nullopt means the whole
// text is refused.
struct TextCase {
    const char* text;
    std::optional<BoundChord> chord;
};

class AcceleratorTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(AcceleratorTest, ReadsTheChordAGtkAcceleratorBinds)
{
    EXPECT_EQ(parseAccelerator(GetParam().text), GetParam().chord) << GetParam().text;
}

// Modifier order and letter case do not matter: "<control><mod4>up" gives key 126 with control |
// super. An unknown modifier, an unknown key, an unclosed "<" or a modifier with no key yields
// nullopt, not a chord with the odd part dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, AcceleratorTest,
    ::testing::Values(TextCase{"<Alt>Tab", BoundChord{48, alt}}, TextCase{"<Shift><Alt>Tab", BoundChord{48, shift | alt}},
                      // Xfce writes the reverse switcher with the symbol Shift+Tab gives.
                      TextCase{"<Shift><Alt>ISO_Left_Tab", BoundChord{48, shift | alt}},
                      TextCase{"<Super>Left", BoundChord{123, super}},
                      TextCase{"<Super><Shift>Right", BoundChord{124, super | shift}},
                      TextCase{"<Primary><Alt>Down", BoundChord{125, control | alt}},
                      TextCase{"<control><mod4>up", BoundChord{126, control | super}},
                      TextCase{"<Super>z", BoundChord{6, super}}, TextCase{"<Super>Z", BoundChord{6, super}},
                      // The keypad's arrows are keys of their own.
                      TextCase{"<Super>KP_Left", BoundChord{86, super}},
                      TextCase{"<Hyper>Tab", std::nullopt}, TextCase{"<Alt>NoSuchKey", std::nullopt},
                      TextCase{"<Tab", std::nullopt}, TextCase{"", std::nullopt},
                      TextCase{"<Alt>", std::nullopt}));

// A type of its own gives the second parser its own rows, though both share TextCase.
class OpenboxKeyTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(OpenboxKeyTest, ReadsTheChordAnOpenboxKeybindHolds)
{
    EXPECT_EQ(parseOpenboxKey(GetParam().text), GetParam().chord) << GetParam().text;
}

// Key code 0 is a real key: "C-a Left" must give {0, control}, so 0 cannot stand for "no key".
// "Print" shows that a chord may have no modifiers, and "Mod4" equals "W".
INSTANTIATE_TEST_SUITE_P(
    Texts, OpenboxKeyTest,
    ::testing::Values(TextCase{"A-Tab", BoundChord{48, alt}}, TextCase{"S-A-Tab", BoundChord{48, shift | alt}},
                      TextCase{"W-Left", BoundChord{123, super}}, TextCase{"C-A-Right", BoundChord{124, control | alt}},
                      TextCase{"Mod4-S-Up", BoundChord{126, super | shift}}, TextCase{"W-e", BoundChord{14, super}},
                      // A chain: openbox holds its first key.
                      TextCase{"C-a Left", BoundChord{0, control}}, TextCase{"Print", BoundChord{105, 0}},
                      TextCase{"Mod5-Tab", std::nullopt}, TextCase{"X-Tab", std::nullopt}));

} // namespace
} // namespace platform
