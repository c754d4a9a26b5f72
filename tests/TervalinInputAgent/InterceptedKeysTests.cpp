// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InterceptedKeys.h"

#include "Platform/Input/InputEventFlags.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Input/KeyCode.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace tervalin::input_agent {
namespace {

using platform::InputEventFlags;
using namespace vantrel::core;

constexpr std::uint64_t ctrl = InputEventFlags::control;
constexpr std::uint64_t opt = InputEventFlags::alternate;
constexpr std::uint64_t cmd = InputEventFlags::command;
constexpr std::uint64_t shift = InputEventFlags::shift;

// One question to the key set and the answer it must give. The same key appears with different
// modifiers, since a match depends on both: the left arrow is held back with Command but not with
// Option or alone while the switcher is closed.
struct Chord {
    std::uint16_t keyCode;
    std::uint64_t flags;
    bool intercepted;
};

struct InterceptionCase {
    std::string name;
    std::function<void(VantrelConfig&)> configure;
    // The bundle identifier of the application in front; without a value no application is named,
    // so no exclusion can apply.
    std::optional<std::string> frontmost;
    bool killSwitchEngaged = false;
    std::vector<Chord> chords;
    // Not part of the configuration but session state, handed to interceptedKeys() separately.
    // Both trailing fields default to false, so a row that sets windowAgentAway must also write
    // out switcherOpen before it.
    bool switcherOpen = false;
    bool windowAgentAway = false;
};

void windowsMode(VantrelConfig& config) { config = VantrelConfig::recommendedWindowsMode(); }

// Rows list chords that must pass as well as chords that must be caught. A key held back without
// need would be as wrong as one missed: Command with V is expected in the set, Control with V is
// not.
const std::vector<InterceptionCase> cases{
    // On Linux the editing chords and Home are the applications' own keys:
    // only hot keys are held back.
    {"SmartModeHoldsBackTheHotKeysOnly", windowsMode, std::nullopt, false,
     {{KeyCode::c, ctrl, false},
      {KeyCode::c, ctrl | shift, false},
      {KeyCode::v, cmd, true},
      {KeyCode::v, ctrl, false},
      {KeyCode::c, 0, false},
      {KeyCode::c, shift, false},
      {KeyCode::c, ctrl | opt, false},
      {KeyCode::l, ctrl, false},
      {KeyCode::home, 0, false},
      {KeyCode::home, shift | ctrl, false},
      {KeyCode::pageDown, 0, false},
      {KeyCode::tab, opt, true},
      {KeyCode::tab, 0, false},
      {KeyCode::escape, opt, false},
      {KeyCode::escape, 0, false},
      {KeyCode::leftArrow, opt, false},
      {KeyCode::leftArrow, 0, false},
      {KeyCode::forwardDelete, ctrl | opt, true},
      {KeyCode::s, shift | cmd, true},
      {KeyCode::leftArrow, cmd, true},
      {KeyCode::upArrow, cmd | shift, false}}},
    {"SwapModeHoldsBackEveryKeyWithControlOrCommand",
     [](VantrelConfig& config) {
         windowsMode(config);
         // Under swapping, a key with no hot key of its own shows the general rule: key 40 is held
         // back with Control or with Command, but not with both together, nor with Shift alone.
         config.keyboard.mode = KeyboardMode::swap;
     },
     std::nullopt, false,
     {{40, ctrl, true}, {40, cmd, true}, {40, ctrl | cmd, false}, {40, shift, false}, {KeyCode::home, 0, false}}},
    {"AnExcludedApplicationKeepsOnlyTheHotKeys", windowsMode, "com.apple.Terminal", false,
     {{KeyCode::c, ctrl, false}, {KeyCode::home, 0, false}, {KeyCode::tab, opt, true}}},
    {"AnOpenSwitcherHoldsBackTheKeysThatStepOrCancelIt", windowsMode, std::nullopt, false,
     {{KeyCode::escape, opt, true},
      {KeyCode::escape, 0, false},
      {KeyCode::leftArrow, opt, true},
      {KeyCode::downArrow, opt | shift, true},
      {KeyCode::leftArrow, 0, false},
      {KeyCode::tab, opt, true}},
     true},
    // With the desktop's own switcher style no Tab chord is grabbed at all,
    // also not a captured Super+Tab nor, with a session thought open, the
    // keys that would step it; the other hot keys stay.
    {"TheDesktopsSwitcherStyleGrabsNoTabChord",
     [](VantrelConfig& config) {
         windowsMode(config);
         config.altTab.style = AltTabStyle::missionControl;
         // Turned on to show that the style wins over it: Command with Tab must pass although its
         // capture is requested.
         config.altTab.captureCmdTab = true;
     },
     std::nullopt, false,
     {{KeyCode::tab, opt, false},
      {KeyCode::tab, opt | shift, false},
      {KeyCode::tab, cmd, false},
      {KeyCode::escape, opt, false},
      {KeyCode::leftArrow, opt, false},
      {KeyCode::v, cmd, true},
      {KeyCode::leftArrow, cmd, true}},
     true},
    {"TheKillSwitchLetsEverythingThrough", windowsMode, std::nullopt, true,
     {{KeyCode::c, ctrl, false}, {KeyCode::tab, opt, false}, {KeyCode::home, 0, false}}},
    // The window manager's Alt+Tab and snap keys answer while the window
    // agent is away; the hot keys the application carries out stay ours.
    {"AWindowAgentAwayLeavesTheSwitcherAndTheSnapKeys", windowsMode, std::nullopt, false,
     {{KeyCode::tab, opt, false},
      {KeyCode::tab, opt | shift, false},
      {KeyCode::escape, opt, false},
      {KeyCode::leftArrow, cmd, false},
      {KeyCode::rightArrow, cmd | shift, false},
      {KeyCode::z, cmd, false},
      {KeyCode::v, cmd, true},
      {KeyCode::s, shift | cmd, true},
      {KeyCode::forwardDelete, ctrl | opt, true}},
     true, true},
};

class InterceptedKeysTable : public ::testing::TestWithParam<InterceptionCase> {};

TEST_P(InterceptedKeysTable, NamesExactlyWhatTheStagesMaySwallowOrRewrite)
{
    const auto& scenario = GetParam();
    VantrelConfig config;
    scenario.configure(config);
    auto cfg = EffectiveConfig::fromConfig(config, scenario.killSwitchEngaged, scenario.frontmost);
    // Set on the finished value because fromConfig() takes no argument for it. It has to happen
    // before the key set is computed, which reads this configuration.
    cfg.windowAgentAway = scenario.windowAgentAway;
    const auto keys = interceptedKeys(cfg, scenario.switcherOpen);
    for (const auto& chord : scenario.chords) {
        // A non-fatal check, so one run reports each wrong chord of a row. The key code is printed
        // before the stream switches to hexadecimal, the flags after it.
        EXPECT_EQ(keys.contains(chord.keyCode, chord.flags), chord.intercepted)
            << "key " << chord.keyCode << " flags 0x" << std::hex << chord.flags;
    }
    // The listed chords are only samples. With the kill switch engaged the whole set must be
    // empty, so that no key at all is held back, including those no row mentions.
    if (scenario.killSwitchEngaged) {
        EXPECT_TRUE(keys.empty());
    }
}

// Row names are used as test names and so are limited to letters, digits and underscores, without
// duplicates.
INSTANTIATE_TEST_SUITE_P(Configurations, InterceptedKeysTable, ::testing::ValuesIn(cases),
                         [](const auto& testInfo) { return testInfo.param.name; });

} // namespace
} // namespace tervalin::input_agent
