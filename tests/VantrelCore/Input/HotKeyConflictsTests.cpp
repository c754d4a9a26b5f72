// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/HotKeyConflicts.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::core {
namespace {

// Checks which hot keys hotKeyConflicts reports as being also the result of remapping some other
// chord, by comparing the description texts. Each test passes conflictTexts a change to the
// recommended configuration; the helper applies it, derives an EffectiveConfig with no frontmost
// application, sets the shortcut convention and collects the descriptions. The cases run from the
// smart remap, which yields none under the control key convention, through Full swap, to a rule
// found only in one application's profile.
std::vector<std::string> conflictTexts(const std::function<void(VantrelConfig&)>& change,
                                       platform::ShortcutConvention shortcuts = platform::ShortcutConvention::controlKey,
                                       bool paused = false)
{
    VantrelConfig config = VantrelConfig::recommendedWindowsMode();
    change(config);
    EffectiveConfig cfg = EffectiveConfig::fromConfig(config, paused, std::nullopt);
    // The convention is set on the derived configuration, as fromConfig is not given one, and it
    // has to be in place before hotKeyConflicts reads cfg.
    cfg.shortcuts = shortcuts;
    std::vector<std::string> texts;
    for (const HotKeyConflict& conflict : hotKeyConflicts(cfg))
        texts.push_back(conflict.description());
    return texts;
}

// Compares whole strings, so an expected text has to give the full sentence, with its chords and
// the name of the remap.
bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(HotKeyConflicts, TheSmartRemapOnLinuxProducesNoHotKey)
{
    EXPECT_EQ(conflictTexts([](VantrelConfig&) {}), std::vector<std::string>{});
    // Whatever the applications' profiles say.
    EXPECT_EQ(conflictTexts([](VantrelConfig& c) {
                  c.keyboard.appProfiles["org.example.Editor"] = {AppKeyboardPolicy::custom,
                                                                  {{KeyboardChordID::paste, true}}};
              }),
              std::vector<std::string>{});
}

TEST(HotKeyConflicts, FullSwapNamesEveryHotKeyThatAnotherChordBecomes)
{
    // Full swap exchanges Control and Super. Ctrl+V therefore arrives as Super+V, a hot key in its
    // own right, and in the other direction Shift+Super+Esc arrives as Ctrl+Shift+Esc.
    const auto texts = conflictTexts([](VantrelConfig& c) { c.keyboard.mode = KeyboardMode::swap; });
    for (const char* expected : {"Super+V is also what Ctrl+V becomes in Full swap",
                                 "Super+Left is also what Ctrl+Left becomes in Full swap",
                                 "Shift+Super+S is also what Ctrl+Shift+S becomes in Full swap",
                                 "Ctrl+Shift+Esc is also what Shift+Super+Esc becomes in Full swap"})
        EXPECT_TRUE(contains(texts, expected)) << expected;
    // Alt+Tab has neither Control nor Super: no other chord becomes it.
    // (Ctrl+Alt+Tab, which steps the switcher too, is what Alt+Super+Tab
    // becomes.)
    for (const auto& text : texts) {
        // The space after the chord ends the prefix at the chord itself, and Ctrl+Alt+Tab is not
        // caught because its text starts with Ctrl.
        EXPECT_FALSE(text.starts_with("Alt+Tab ")) << text;
        EXPECT_FALSE(text.starts_with("Alt+Shift+Tab ")) << text;
    }
}

TEST(HotKeyConflicts, NoneWhileTheRulesAreNotInForce)
{
    const auto swap = [](VantrelConfig& c) { c.keyboard.mode = KeyboardMode::swap; };
    EXPECT_TRUE(conflictTexts(swap, platform::ShortcutConvention::controlKey, true).empty()) << "paused";
    EXPECT_TRUE(conflictTexts([&](VantrelConfig& c) {
                    swap(c);
                    c.windowsMode = false;
                }).empty());
    EXPECT_TRUE(conflictTexts([&](VantrelConfig& c) {
                    // Full swap stays on while the features that own the other hot keys are
                    // switched off. The comparison is with the complete list, so one more
                    // conflict, or none at all, would fail.
                    swap(c);
                    c.clipboard.enabled = false;
                    c.screenshot.enabled = false;
                    c.altTab.enabled = false;
                    c.snapping.edgeSnap = c.snapping.cornerSnap = c.snapping.dragTopMaximize = false;
                    c.snapping.snapLayouts = c.snapping.crossDisplayMove = false;
                    c.keyboard.controlAltDeleteOpensActivityMonitor = false;
                })
                    == std::vector<std::string>{"Ctrl+Shift+Esc is also what Shift+Super+Esc becomes in Full swap"})
        << "the task manager's chord is the application's whenever it runs";
}

// Where Command is the shortcut key, an application whose own profile turns
// on the paste chord makes Control+V the clipboard's Command+V for it alone.
TEST(HotKeyConflicts, AnApplicationsOwnRuleIsNamedWithTheApplication)
{
    const auto texts = conflictTexts(
        [](VantrelConfig& c) {
            // With the global chords off, the paste rule in the application's profile is the one
            // left to turn Ctrl+V into Super+V, which is why the text must name that application.
            for (auto& rule : c.keyboard.globalChords)
                rule.enabled = false;
            c.keyboard.appProfiles["org.example.Editor"] = {AppKeyboardPolicy::custom, {{KeyboardChordID::paste, true}}};
        },
        platform::ShortcutConvention::commandKey);
    // Looks for this one text among the results, so other conflicts may be present; the full list
    // is printed on failure.
    EXPECT_TRUE(contains(texts, "Super+V is also what Ctrl+V becomes in the smart remap for org.example.Editor"))
        << ::testing::PrintToString(texts);
}

} // namespace
} // namespace vantrel::core
