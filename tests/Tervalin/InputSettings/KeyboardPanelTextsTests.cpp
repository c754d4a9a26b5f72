// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyCapText.h"
#include "Tervalin/InputSettings/KeyboardPanelTexts.h"

#include <gtest/gtest.h>

namespace tervalin::input_settings {
namespace {

using vantrel::core::AppKeyboardPolicy;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardConfig;
using vantrel::core::KeyboardMode;

TEST(KeyboardPanelTextsTest, HeaderStatusFollowsTheModeAndCountsExceptionsOnlyInSmartMode)
{
    struct Case {
        KeyboardMode mode;
        std::size_t count;
        std::string expected;
    };
    // Only a count of exactly 1 takes the singular, so 0 and 21 are both plural. Swap and off are
    // given counts above zero to show that these leave no trace in the text.
    for (const Case& c : {Case{KeyboardMode::smart, 0, "0 app exceptions"}, Case{KeyboardMode::smart, 1, "1 app exception"},
                          Case{KeyboardMode::smart, 2, "2 app exceptions"}, Case{KeyboardMode::smart, 21, "21 app exceptions"},
                          Case{KeyboardMode::swap, 1, "Full Ctrl-Super swap"},
                          Case{KeyboardMode::off, 3, "Keyboard remap off"}})
        EXPECT_EQ(keyboardHeaderStatus(c.mode, c.count), c.expected) << c.count;
}

TEST(KeyboardPanelTextsTest, AChordWithoutARuleIsOnAndTheFirstRuleDecides)
{
    KeyboardConfig keyboard;
    // The rules are a list, so one chord can have two that disagree: the first turns paste off and
    // the later one does not turn it on again.
    keyboard.globalChords = {{KeyboardChordID::paste, false}, {KeyboardChordID::paste, true}};
    EXPECT_TRUE(globalChordEnabled(keyboard, KeyboardChordID::copy));
    EXPECT_FALSE(globalChordEnabled(keyboard, KeyboardChordID::paste));

    // An application's own rule, else the global one, else on.
    keyboard.appProfiles["kitty"] = {AppKeyboardPolicy::custom, {{KeyboardChordID::copy, false}}};
    // The profile has a rule for copy alone: paste falls through to the global rule and is off,
    // open has no rule in either place and is on. `other` has no profile, so kitty's rule for copy
    // does not touch it.
    EXPECT_FALSE(appChordEnabled(keyboard, "kitty", KeyboardChordID::copy));
    EXPECT_FALSE(appChordEnabled(keyboard, "kitty", KeyboardChordID::paste));
    EXPECT_TRUE(appChordEnabled(keyboard, "kitty", KeyboardChordID::open));
    EXPECT_TRUE(appChordEnabled(keyboard, "other", KeyboardChordID::copy));
    EXPECT_FALSE(appChordEnabled(keyboard, "other", KeyboardChordID::paste));
}

TEST(KeyboardPanelTextsTest, ShortCapsCountUserPerceivedCharacters)
{
    // Two characters are the limit, whatever their encoding: the last text is an e with two
    // combining accents, three code points but one character.
    for (const char* shortText : {"C", "⌘", "⌃", "F2", "Fn", "e\u0301\u0301"})
        EXPECT_TRUE(isShortKeyCapText(shortText)) << shortText;
    for (const char* wideText : {"Esc", "Ctrl", "Return", "123", "⌃⌥⌘"})
        EXPECT_FALSE(isShortKeyCapText(wideText)) << wideText;
    // No characters is within the limit as well.
    EXPECT_TRUE(isShortKeyCapText(""));
}

} // namespace
} // namespace tervalin::input_settings
