// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Input/KeyboardChordKeys.h"

#include "VantrelCore/Config/EnumCases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::core {
namespace {

using Keys = std::vector<std::string>;

struct LabelCase {
    std::uint16_t keyCode;
    const char* text;
};

class DisplayKeyTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DisplayKeyTest, ShowsTheKeysLabelOrElseItsNumber)
{
    EXPECT_EQ(displayKey(GetParam().keyCode), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DisplayKeyTest,
    ::testing::Values(LabelCase{0, "A"}, LabelCase{9, "V"}, LabelCase{10, "10"}, LabelCase{11, "B"},
                      LabelCase{22, "6"}, LabelCase{23, "5"}, LabelCase{36, "Return"}, LabelCase{39, "'"},
                      LabelCase{42, "\\"}, LabelCase{48, "Tab"}, LabelCase{49, "Space"}, LabelCase{50, "`"},
                      LabelCase{51, "Delete"}, LabelCase{52, "52"}, LabelCase{53, "Esc"}, LabelCase{105, "PrtSc"},
                      LabelCase{107, "F14"}, LabelCase{113, "F15"}, LabelCase{115, "Home"}, LabelCase{117, "Del"},
                      LabelCase{119, "End"}, LabelCase{120, "F2"}, LabelCase{122, "122"}, LabelCase{123, "Left"},
                      LabelCase{126, "Up"}, LabelCase{55, "Super"}, LabelCase{110, "110"}, LabelCase{65535, "65535"}));

TEST(DisplayKeysTest, ShowModifiersInOneFixedOrderWhateverTheOrderTheyWereAddedIn)
{
    KeyboardModifiers all;
    for (auto member : {KeyboardModifiers::function(), KeyboardModifiers::command(), KeyboardModifiers::shift(),
                        KeyboardModifiers::option(), KeyboardModifiers::control()})
        all.insert(member);

    EXPECT_EQ(displayKeys(all), (Keys{"Ctrl", "Alt", "Shift", "Super", "Fn"}));
    EXPECT_EQ(displayKeys(KeyboardModifiers{}), Keys{});
    EXPECT_EQ(displayKeys(KeyboardModifiers{1 | 8 | 64}), (Keys{"Shift", "Super"}));
}

TEST(DisplayKeysTest, ShowAHotKeyAsItsModifiersThenItsKey)
{
    EXPECT_EQ(displayKeys(KeyboardHotKey::defaultKillSwitch()), (Keys{"Ctrl", "Alt", "Super", "Esc"}));
    EXPECT_EQ(displayKeys(KeyboardHotKey::defaultScreenshot()), (Keys{"Shift", "Super", "S"}));
    EXPECT_EQ(displayKeys(KeyboardHotKey{126, {}}), Keys{"Up"});
}

TEST(DisplayKeysTest, ShowTheLauncherTriggerOfItsMode)
{
    LauncherConfig launcher;
    launcher.triggerModifier = KeyboardModifiers::option();
    launcher.triggerHotKey = {49, {6}};

    launcher.triggerMode = LauncherTriggerMode::modifierOnly;
    EXPECT_EQ(triggerDisplayKeys(launcher), Keys{"Alt"});
    launcher.triggerMode = LauncherTriggerMode::hotKey;
    EXPECT_EQ(triggerDisplayKeys(launcher), (Keys{"Ctrl", "Alt", "Space"}));
}

TEST(KeyboardChordKeysTest, FindsTheChordOfALetterKeyAndNoneForOtherKeys)
{
    EXPECT_EQ(chordIDForKeyCode(16), KeyboardChordID::redo);
    EXPECT_EQ(chordIDForKeyCode(8), KeyboardChordID::copy);
    EXPECT_EQ(chordIDForKeyCode(31), KeyboardChordID::open);
    for (std::uint16_t other : {2, 37, 46, 48, 53, 117, 1000, 65535})
        EXPECT_EQ(chordIDForKeyCode(other), std::nullopt) << other;
}

// Every chord's letter is the label of its own key, so the chord's caps show
// the key that the chord is actually typed with.
TEST(KeyboardChordKeysTest, EachChordIsShownWithTheLetterOfItsKey)
{
    int chords = 0;
    for (int keyCode = 0; keyCode <= 127; ++keyCode) {
        const auto id = chordIDForKeyCode(static_cast<std::uint16_t>(keyCode));
        if (!id)
            continue;
        ++chords;
        const std::string letter = displayKey(static_cast<std::uint16_t>(keyCode));
        EXPECT_EQ(sourceKeys(*id), (Keys{"Ctrl", letter})) << rawValue(*id);
        // On Linux the chord reaches the application as it was typed.
        EXPECT_EQ(destinationKeys(*id), (Keys{"Ctrl", letter})) << rawValue(*id);
        EXPECT_EQ(destinationKeys(*id, platform::ShortcutConvention::commandKey), (Keys{"Super", letter}))
            << rawValue(*id);
    }
    EXPECT_EQ(chords, static_cast<int>(allCases<KeyboardChordID>().size()));
}

TEST(KeyboardChordKeysTest, TitlesEachAction)
{
    const std::vector<std::pair<KeyboardChordID, std::string>> titles{
        {KeyboardChordID::copy, "Copy"},       {KeyboardChordID::paste, "Paste"},
        {KeyboardChordID::cut, "Cut"},         {KeyboardChordID::undo, "Undo"},
        {KeyboardChordID::redo, "Redo"},       {KeyboardChordID::selectAll, "Select all"},
        {KeyboardChordID::save, "Save"},       {KeyboardChordID::find, "Find"},
        {KeyboardChordID::print, "Print"},     {KeyboardChordID::closeWindow, "Close window"},
        {KeyboardChordID::newTab, "New tab"},  {KeyboardChordID::newWindow, "New window"},
        {KeyboardChordID::open, "Open"},
    };
    for (const auto& [id, title] : titles)
        EXPECT_EQ(actionTitle(id), title);
}

} // namespace
} // namespace vantrel::core
