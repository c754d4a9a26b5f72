// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/AltTabHotKeyController.h"
#include "TervalinInputAgent/HotKeys/SnapHotKeyController.h"
#include "TervalinInputAgent/InterceptedKeys.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/WindowManagerChords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tervalin::input_agent {
namespace {

using namespace vantrel::core;

// Checks that separate answers to the question of which chords matter agree with one another. Each
// case edits the recommended configuration, which becomes an EffectiveConfig; the test then walks
// a list of keys through the modifier combinations a KeyChordSet knows. A chord must be in
// windowManagerChords exactly when the switcher or the snap controller would start on it, and a
// starting chord must also be in interceptedKeys.
struct ConfigCase {
    std::string name;
    std::function<void(VantrelConfig&)> change;
    bool windowAgentAway = false;
};

class WindowManagerChordsAgreementTest : public ::testing::TestWithParam<ConfigCase> {};

// The chords the application has the window manager set aside are exactly
// those with which the switcher and the snap stages start: none left to
// collide, none taken from the window manager for nothing.
TEST_P(WindowManagerChordsAgreementTest, AreTheChordsTheSwitcherAndSnapStagesStartWith)
{
    VantrelConfig config = VantrelConfig::recommendedWindowsMode();
    GetParam().change(config);
    auto cfg = EffectiveConfig::fromConfig(config, false, std::nullopt);
    // Set after the conversion because it belongs to the effective configuration, which a case's
    // `change` cannot reach.
    cfg.windowAgentAway = GetParam().windowAgentAway;
    const platform::KeyChordSet chords = windowManagerChords(cfg);
    const platform::KeyChordSet intercepted = interceptedKeys(cfg);
    // The comparison covers these eight keys; a chord added on another key goes unnoticed until
    // that key is listed here.
    for (std::uint16_t keyCode : {KeyCode::tab, KeyCode::z, KeyCode::leftArrow, KeyCode::rightArrow,
                                  KeyCode::downArrow, KeyCode::upArrow, KeyCode::escape, KeyCode::a}) {
        for (unsigned combination = 0; combination < platform::KeyChordSet::combinationCount; ++combination) {
            const std::uint64_t flags = platform::KeyChordSet::combinationFlags(combination);
            // The sets take raw flags and the controllers take modifiers, so both forms come from
            // the same combination.
            const KeyboardModifiers held = KeyboardEventFlags::toModifiers(flags);
            const bool starts = AltTabHotKeyController::mayConsumeKeyDown(keyCode, held, cfg, false)
                || SnapHotKeyController::actionFor(keyCode, held, cfg).has_value();
            EXPECT_EQ(chords.contains(keyCode, flags), starts) << windowManagerChordName(keyCode, flags);
            // Checked one way only: interceptedKeys may hold further chords, but one that starts
            // something and is not intercepted would never reach its controller.
            if (starts) {
                EXPECT_TRUE(intercepted.contains(keyCode, flags)) << windowManagerChordName(keyCode, flags);
            }
        }
    }
}

// The names become test names and so must be unique and free of spaces. WindowAgentAway leaves the
// configuration as recommended and differs from the first case just in the flag.
INSTANTIATE_TEST_SUITE_P(
    Configurations, WindowManagerChordsAgreementTest,
    ::testing::Values(
        ConfigCase{"Recommended", [](VantrelConfig&) {}},
        ConfigCase{"WindowAgentAway", [](VantrelConfig&) {}, true},
        ConfigCase{"WindowsModeOff", [](VantrelConfig& c) { c.windowsMode = false; }},
        ConfigCase{"CapturingSuperTab", [](VantrelConfig& c) { c.altTab.captureCmdTab = true; }},
        ConfigCase{"OverviewStyle", [](VantrelConfig& c) { c.altTab.style = AltTabStyle::missionControl; }},
        ConfigCase{"AppWindowsStyleCapturingSuperTab",
                   [](VantrelConfig& c) {
                       c.altTab.style = AltTabStyle::appExpose;
                       c.altTab.captureCmdTab = true;
                   }},
        ConfigCase{"SwitcherOff", [](VantrelConfig& c) { c.altTab.enabled = false; }},
        ConfigCase{"TilingWithControlAndAlt",
                   [](VantrelConfig& c) { c.snapping.tilingModifiers = KeyboardModifiers::control() | KeyboardModifiers::option(); }},
        ConfigCase{"TilingWithShift",
                   [](VantrelConfig& c) { c.snapping.tilingModifiers = KeyboardModifiers::command() | KeyboardModifiers::shift(); }},
        ConfigCase{"TilingWithFn",
                   [](VantrelConfig& c) { c.snapping.tilingModifiers = KeyboardModifiers::command() | KeyboardModifiers::function(); }},
        ConfigCase{"OnlySnapAssist",
                   [](VantrelConfig& c) {
                       // Turns off five snapping features over two lines; whatever else the
                       // recommended configuration has on stays on.
                       c.snapping.edgeSnap = c.snapping.cornerSnap = c.snapping.dragTopMaximize = false;
                       c.snapping.snapLayouts = c.snapping.crossDisplayMove = false;
                   }},
        ConfigCase{"OnlyMaximising",
                   [](VantrelConfig& c) {
                       // Unlike the case above, dragTopMaximize is left as recommended.
                       c.snapping.edgeSnap = c.snapping.cornerSnap = c.snapping.snapLayouts = false;
                       c.snapping.crossDisplayMove = false;
                   }}),
    [](const ::testing::TestParamInfo<ConfigCase>& row) { return row.param.name; });

} // namespace
} // namespace tervalin::input_agent
