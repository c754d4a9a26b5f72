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
    EXPECT_EQ(taskManagerHotKey.displayString(), "Ctrl+Shift+\u238B");
    EXPECT_EQ((HotKeyCombo{9, HotKeyCombo::commandFlag, "V"}.displayString()), "Super+V");
    EXPECT_EQ((HotKeyCombo{40, 0x1E0000, "K"}.displayString()), "Ctrl+Alt+Shift+Super+K");
    EXPECT_EQ((HotKeyCombo{96, 0, "F5"}.displayString()), "F5");
    // Caps Lock and the other flags show nothing.
    EXPECT_EQ((HotKeyCombo{0, 0x10000 | 0x800000, "A"}.displayString()), "A");
}

TEST(HotKeyCombo, LabelsKeysByNameSymbolOrTypedCharacters)
{
    struct Case {
        std::uint32_t keyCode;
        std::optional<std::string_view> characters;
        std::string expected;
    };
    const Case cases[] = {
        {122, "x", "F1"},         // a function key keeps its name whatever it types
        {113, std::nullopt, "F15"},
        {49, " ", "Space"},
        {53, std::nullopt, "\u238B"},
        {123, std::nullopt, "\u2190"},
        {0, "a", "A"},
        {0, "\u00e9", "\u00c9"},  // é
        {0, "\u00df", "SS"},      // ß uppercases to two letters, all of them kept
        {18, "1", "1"},
        {43, ",", ","},
        {0, "\u20ac", "\u20ac"}, // €, a symbol
        {0, "", "Key 0"},
        {76, std::nullopt, "Key 76"},
        {27, "\t", "Key 27"},     // a control character is no label
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyCombo::keyLabel(c.keyCode, c.characters), c.expected) << c.keyCode;
}

TEST(HotKeyCombo, ReadsBackWhatItWritesAndNeedsAllThreeMembers)
{
    const std::string data = encodeHotKeyComboData(taskManagerHotKey);
    EXPECT_EQ(data, "{\"keyCode\":53,\"modifierFlags\":393216,\"label\":\"\u238B\"}");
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
