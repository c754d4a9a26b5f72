// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/ClipboardHistorySettings.h"
#include "Tervalin/App/HotKeyCombo.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

TEST(HotKeyCombo, ShowsTheModifiersInTheirFixedOrderBeforeTheLabel)
{
    EXPECT_EQ(taskManagerHotKey.displayString(), "Ctrl+Shift+Esc");
    EXPECT_EQ((HotKeyCombo{9, HotKeyCombo::commandFlag, "V"}.displayString()), "Super+V");
    EXPECT_EQ((HotKeyCombo{40, 0x1E0000, "K"}.displayString()), "Ctrl+Alt+Shift+Super+K");
    EXPECT_EQ((HotKeyCombo{96, 0, "F5"}.displayString()), "F5");
    // Caps Lock and the other flags show nothing.
    EXPECT_EQ((HotKeyCombo{0, 0x10000 | 0x800000, "A"}.displayString()), "A");
}

// Shortcuts recorded by earlier versions were stored with other systems' key
// signs or a number as their label: a named key shows its name all the same.
TEST(HotKeyCombo, ShowsANamedKeyByItsNameWhateverLabelWasStored)
{
    const auto stored = [](const char* data) { return decodeHotKeyComboData(data).value().displayString(); };
    EXPECT_EQ(stored(R"({"keyCode":51,"modifierFlags":1048576,"label":"\u232b"})"), "Super+Backspace");
    EXPECT_EQ(stored(R"({"keyCode":116,"modifierFlags":1572864,"label":"Key 116"})"), "Alt+Super+Page Up");
    EXPECT_EQ(stored(R"({"keyCode":36,"modifierFlags":262144,"label":"\u21a9"})"), "Ctrl+Return");
    // Scroll Lock and Pause as one version recorded them, and as the others
    // did.
    EXPECT_EQ(stored(R"({"keyCode":128,"modifierFlags":1048576,"label":"Scroll Lock"})"), "Super+Scroll Lock");
    EXPECT_EQ(stored(R"({"keyCode":129,"modifierFlags":262144,"label":"Pause"})"), "Ctrl+Pause");
    EXPECT_EQ(decodeHotKeyComboData(R"({"keyCode":128,"modifierFlags":0,"label":"Scroll Lock"})").value().keyCode,
              107u);
    EXPECT_EQ(stored(R"({"keyCode":107,"modifierFlags":1048576,"label":"F14"})"), "Super+Scroll Lock");
    EXPECT_EQ(stored(R"({"keyCode":113,"modifierFlags":262144,"label":"F15"})"), "Ctrl+Pause");
    // A lettered key keeps the label the layout gave it.
    EXPECT_EQ(stored(R"({"keyCode":12,"modifierFlags":1048576,"label":"A"})"), "Super+A");
}

TEST(HotKeyCombo, LabelsKeysByNameOrTypedCharacters)
{
    struct Case {
        std::uint32_t keyCode;
        std::optional<std::string_view> characters;
        std::string expected;
    };
    const Case cases[] = {
        {122, "x", "F1"},         // a named key keeps its name whatever it types
        {136, std::nullopt, "F15"},
        {113, std::nullopt, "Pause"},
        {96, std::nullopt, "F5"},
        {134, std::nullopt, "F24"},
        {49, " ", "Space"},
        {53, std::nullopt, "Esc"},
        {36, "\r", "Return"},
        {48, "\t", "Tab"},
        {51, std::nullopt, "Backspace"},
        {117, std::nullopt, "Del"},
        {114, std::nullopt, "Insert"},
        {115, std::nullopt, "Home"},
        {119, std::nullopt, "End"},
        {116, std::nullopt, "Page Up"},
        {121, std::nullopt, "Page Down"},
        {123, std::nullopt, "Left"},
        {126, std::nullopt, "Up"},
        {67, "*", "Num *"},
        {83, std::nullopt, "Num 1"},
        {76, std::nullopt, "Num Enter"},
        {0, "a", "A"},
        {12, "a", "A"},           // the Q key types A on a French layout
        {0, "\u00e9", "\u00c9"},  // é
        {0, "\u00df", "SS"},      // ß uppercases to two letters, all of them kept
        {18, "1", "1"},
        {43, ",", ","},
        {0, "\u20ac", "\u20ac"}, // €, a symbol
        {0, "", "A"},             // a lettered key that typed nothing shows its US cap
        {27, "\t", "-"},          // a control character is no label
        {52, std::nullopt, "Key 52"},
        {70000, std::nullopt, "Key 70000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyCombo::keyLabel(c.keyCode, c.characters), c.expected) << c.keyCode;
}

TEST(HotKeyCombo, ReadsBackWhatItWritesAndNeedsAllThreeMembers)
{
    const std::string data = encodeHotKeyComboData(taskManagerHotKey);
    EXPECT_EQ(data, "{\"keyCode\":53,\"modifierFlags\":393216,\"label\":\"Esc\"}");
    EXPECT_EQ(decodeHotKeyComboData(data), taskManagerHotKey);

    EXPECT_EQ(decodeHotKeyComboData(R"({"keyCode":9,"modifierFlags":1048576,"label":"V","extra":[1]})"),
              (HotKeyCombo{9, HotKeyCombo::commandFlag, "V"}));
    for (const char* broken : {R"({"keyCode":9,"modifierFlags":1048576})", R"({"keyCode":9,"label":"V"})",
                               R"({"modifierFlags":0,"label":"V"})", R"({"keyCode":-1,"modifierFlags":0,"label":"V"})",
                               R"({"keyCode":"9","modifierFlags":0,"label":"V"})", "[]", "not json"})
        EXPECT_EQ(decodeHotKeyComboData(broken), std::nullopt) << broken;
}

TEST(ClipboardHistorySettings, AreOnWithCommandVUnlessTheHistoryStoredItsOwn)
{
    platform::testing::TemporaryHome home;
    auto files = std::make_shared<platform::LinuxFileManager>();
    platform::Defaults defaults("com.caldremon.tervalin", files);
    EXPECT_EQ(storedClipboardHistorySettings(defaults), (ClipboardHistorySettings{true, {9, 0x100000, "V"}}));

    const HotKeyCombo own{11, HotKeyCombo::optionFlag | HotKeyCombo::commandFlag, "B"};
    defaults.set(std::string(clipboardHistoryEnabledKey), false);
    defaults.set(std::string(clipboardHistoryHotKeyKey), platform::DefaultsValue::data(encodeHotKeyComboData(own)));
    EXPECT_EQ(storedClipboardHistorySettings(defaults), (ClipboardHistorySettings{false, own}));

    // A shortcut that cannot be read counts as none: the default applies.
    defaults.set(std::string(clipboardHistoryHotKeyKey), platform::DefaultsValue::data("{\"keyCode\":11}"));
    EXPECT_EQ(storedClipboardHistorySettings(defaults).hotKey, defaultClipboardHistoryHotKey);
}

} // namespace
} // namespace tervalin::app
