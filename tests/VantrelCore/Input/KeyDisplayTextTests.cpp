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

// Checks how keys, modifiers and chords are turned into the text shown to the user. displayKey
// labels a single key code, displayKeys puts modifier caps in front of it, and chordText joins the
// caps with plus signs. The later tests build on those labels: they compare the keys a chord is
// typed with and the keys it arrives as with what displayKey gives for its key code. Codes without
// a label are shown as decimal numbers, so displayKey has an answer for every 16-bit value.
struct LabelCase {
    std::uint16_t keyCode;
    const char* text;
};

class DisplayKeyTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DisplayKeyTest, ShowsTheKeysLabelOrElseItsNumber)
{
    EXPECT_EQ(displayKey(GetParam().keyCode), GetParam().text);
}

// The keys a PC keyboard sends, named as printed on them, and codes no key
// has, as numbers.
INSTANTIATE_TEST_SUITE_P(
    Keys, DisplayKeyTest,
    ::testing::Values(
        // letters, digits and punctuation, by the US layout's caps
        LabelCase{0, "A"}, LabelCase{9, "V"}, LabelCase{11, "B"}, LabelCase{16, "Y"}, LabelCase{45, "N"},
        LabelCase{46, "M"}, LabelCase{18, "1"}, LabelCase{22, "6"}, LabelCase{23, "5"}, LabelCase{29, "0"},
        LabelCase{24, "="}, LabelCase{27, "-"}, LabelCase{33, "["}, LabelCase{30, "]"}, LabelCase{39, "'"},
        LabelCase{41, ";"}, LabelCase{42, "\\"}, LabelCase{43, ","}, LabelCase{44, "/"}, LabelCase{47, "."},
        LabelCase{50, "`"}, LabelCase{10, "<"},
        // editing and the keys around the letters
        LabelCase{36, "Return"}, LabelCase{48, "Tab"}, LabelCase{49, "Space"}, LabelCase{51, "Backspace"},
        LabelCase{53, "Esc"}, LabelCase{114, "Insert"}, LabelCase{117, "Del"}, LabelCase{110, "Menu"},
        LabelCase{105, "PrtSc"}, LabelCase{107, "Scroll Lock"}, LabelCase{113, "Pause"},
        // navigation
        LabelCase{115, "Home"}, LabelCase{119, "End"}, LabelCase{116, "Page Up"}, LabelCase{121, "Page Down"},
        LabelCase{123, "Left"}, LabelCase{124, "Right"}, LabelCase{125, "Down"}, LabelCase{126, "Up"},
        // F1 to F24
        LabelCase{122, "F1"}, LabelCase{120, "F2"}, LabelCase{99, "F3"}, LabelCase{118, "F4"}, LabelCase{96, "F5"},
        LabelCase{97, "F6"}, LabelCase{98, "F7"}, LabelCase{100, "F8"}, LabelCase{101, "F9"}, LabelCase{109, "F10"},
        LabelCase{103, "F11"}, LabelCase{111, "F12"}, LabelCase{130, "F13"}, LabelCase{135, "F14"},
        LabelCase{136, "F15"}, LabelCase{106, "F16"}, LabelCase{64, "F17"}, LabelCase{79, "F18"}, LabelCase{80, "F19"},
        LabelCase{90, "F20"}, LabelCase{131, "F21"}, LabelCase{132, "F22"}, LabelCase{133, "F23"},
        LabelCase{134, "F24"},
        // the keypad
        LabelCase{82, "Num 0"}, LabelCase{83, "Num 1"}, LabelCase{89, "Num 7"}, LabelCase{91, "Num 8"},
        LabelCase{92, "Num 9"}, LabelCase{65, "Num ."}, LabelCase{67, "Num *"}, LabelCase{69, "Num +"},
        LabelCase{75, "Num /"}, LabelCase{78, "Num -"}, LabelCase{81, "Num ="}, LabelCase{76, "Num Enter"},
        LabelCase{71, "Num Lock"},
        // modifier keys
        LabelCase{55, "Super"}, LabelCase{54, "Super"}, LabelCase{56, "Shift"}, LabelCase{59, "Ctrl"},
        LabelCase{58, "Alt"}, LabelCase{57, "Caps Lock"},
        // codes no key has
        LabelCase{52, "52"}, LabelCase{128, "128"}, LabelCase{129, "129"}, LabelCase{137, "137"},
        LabelCase{65535, "65535"}));

TEST(DisplayKeyTest, EveryLabelIsOfOneKindAndNoSignOfAnotherSystem)
{
    // The counter is an int because a 16-bit one would wrap from 65535 to 0 and the loop would
    // never end.
    for (int code = 0; code <= 0xFFFF; ++code) {
        const auto keyCode = static_cast<std::uint16_t>(code);
        const auto name = namedKey(keyCode);
        const auto character = letteredKey(keyCode);
        // A code may be found in one of the two lookups or in neither, but not in both, as the
        // label would then depend on which is asked first.
        EXPECT_FALSE(name && character) << code;
        const std::string shown = displayKey(keyCode);
        // Spells out the fallback: the name, else the character, else the number. Code 53 gives
        // "Esc", 9 gives "V" and 52, which is in neither lookup, gives "52".
        EXPECT_EQ(shown, name ? *name : character ? *character : std::to_string(code));
        // Every label is plain ASCII: no arrow or key sign.
        for (const char byte : shown)
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << code;
    }
}

TEST(ChordTextTest, JoinsTheCapsWithPlus)
{
    // The default kill switch has four caps and so three plus signs. One cap stands without a
    // plus, and an empty list gives an empty string.
    EXPECT_EQ(chordText(displayKeys(KeyboardHotKey::defaultKillSwitch())), "Ctrl+Alt+Super+Esc");
    EXPECT_EQ(chordText(displayKeys(KeyboardHotKey{121, {2}})), "Ctrl+Page Down");
    EXPECT_EQ(chordText({"Super"}), "Super");
    EXPECT_EQ(chordText({}), "");
}

TEST(DisplayKeysTest, ShowModifiersInOneFixedOrderWhateverTheOrderTheyWereAddedIn)
{
    KeyboardModifiers all;
    // Inserted with Fn first and Control last, nearly the reverse of the expected display, so a
    // result that followed the insertion order would fail.
    for (auto member : {KeyboardModifiers::function(), KeyboardModifiers::command(), KeyboardModifiers::shift(),
                        KeyboardModifiers::option(), KeyboardModifiers::control()})
        all.insert(member);

    EXPECT_EQ(displayKeys(all), (Keys{"Ctrl", "Alt", "Shift", "Super", "Fn"}));
    EXPECT_EQ(displayKeys(KeyboardModifiers{}), Keys{});
    // Three bits are set but two caps come out: a bit that stands for no known modifier is left
    // out of the text and causes no error.
    EXPECT_EQ(displayKeys(KeyboardModifiers{1 | 8 | 64}), (Keys{"Shift", "Super"}));
}

TEST(DisplayKeysTest, ShowAHotKeyAsItsModifiersThenItsKey)
{
    EXPECT_EQ(displayKeys(KeyboardHotKey::defaultKillSwitch()), (Keys{"Ctrl", "Alt", "Super", "Esc"}));
    EXPECT_EQ(displayKeys(KeyboardHotKey::defaultScreenshot()), (Keys{"Shift", "Super", "S"}));
    // Without modifiers the list holds the key's cap alone, with no empty entry before it.
    EXPECT_EQ(displayKeys(KeyboardHotKey{126, {}}), Keys{"Up"});
}

TEST(DisplayKeysTest, ShowTheLauncherTriggerOfItsMode)
{
    // Both triggers are filled in and stay so; changing the mode alone decides which is shown. The
    // raw value 6 is 2 and 4 together and appears as Ctrl and Alt, in line with the 2 that
    // chordText shows as Ctrl above.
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
    // Having a label is not enough to have a chord: 46 is shown as "M" and 53 as "Esc", yet
    // neither has one. Values far outside the keyboard's range must give nullopt as well.
    for (std::uint16_t other : {2, 37, 46, 48, 53, 117, 1000, 65535})
        EXPECT_EQ(chordIDForKeyCode(other), std::nullopt) << other;
}

// Every chord's letter is the label of its own key, so the chord's caps show
// the key that the chord is actually typed with.
TEST(KeyboardChordKeysTest, EachChordIsShownWithTheLetterOfItsKey)
{
    // Counts the chords found, because the loop skips codes without one and would pass even if it
    // found none.
    int chords = 0;
    for (int keyCode = 0; keyCode <= 127; ++keyCode) {
        const auto id = chordIDForKeyCode(static_cast<std::uint16_t>(keyCode));
        if (!id)
            continue;
        ++chords;
        const std::string letter = displayKey(static_cast<std::uint16_t>(keyCode));
        // For code 16, which is redo and labelled "Y", this expects Ctrl and Y.
        EXPECT_EQ(sourceKeys(*id), (Keys{"Ctrl", letter})) << rawValue(*id);
        // On Linux the chord reaches the application as it was typed.
        EXPECT_EQ(destinationKeys(*id), (Keys{"Ctrl", letter})) << rawValue(*id);
        // The convention is given explicitly here, and only the modifier changes: redo arrives as
        // Super and Y instead of Ctrl and Y.
        EXPECT_EQ(destinationKeys(*id, platform::ShortcutConvention::commandKey), (Keys{"Super", letter}))
            << rawValue(*id);
    }
    // A chord that no key code leads to would leave the count short of the number of enum cases.
    EXPECT_EQ(chords, static_cast<int>(allCases<KeyboardChordID>().size()));
}

TEST(KeyboardChordKeysTest, TitlesEachAction)
{
    // The loop walks this table and not the enum, so a new chord has its title checked only once
    // it has a row here.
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
