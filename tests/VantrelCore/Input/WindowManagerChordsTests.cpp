// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/WindowManagerChords.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantrel::core {
namespace {

// Checks which key chords are claimed from the window manager under a given configuration, and how
// such chords are named. A helper starts from the recommended Windows mode settings, applies a
// change, derives the effective configuration and returns the resulting set of chords. The tests
// first pin down the complete default set, then throw one switch after another and look for the
// chords that should appear or vanish. The constants are event flag bits, combined with | into the
// modifiers of a chord.
constexpr std::uint64_t shift = KeyboardEventFlags::shift;
constexpr std::uint64_t control = KeyboardEventFlags::control;
constexpr std::uint64_t alt = KeyboardEventFlags::option;
constexpr std::uint64_t super = KeyboardEventFlags::command;

// The configuration is made anew on each call, so changes do not add up from one call to the next.
// Without arguments it gives the chords of the untouched recommended settings.
platform::KeyChordSet chordsOf(const std::function<void(VantrelConfig&)>& change = {}, bool paused = false)
{
    VantrelConfig config = VantrelConfig::recommendedWindowsMode();
    // The default argument is an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (change)
        change(config);
    return windowManagerChords(EffectiveConfig::fromConfig(config, paused, std::nullopt));
}

TEST(WindowManagerChords, WindowsModeTakesAltTabTheSnapKeysSuperVAndTheSuperKeysAloneAndNothingElse)
{
    platform::KeyChordSet expected;
    expected.add(KeyCode::v, super);
    // A Super key alone is a chord of the key itself with no modifiers, hence the 0.
    expected.add(KeyCode::leftCommand, 0);
    expected.add(KeyCode::rightCommand, 0);
    for (std::uint64_t held : {alt, alt | shift, alt | control, alt | control | shift})
        expected.add(KeyCode::tab, held);
    for (std::uint16_t key : {KeyCode::leftArrow, KeyCode::rightArrow, KeyCode::downArrow, KeyCode::upArrow, KeyCode::z})
        expected.add(key, super);
    expected.add(KeyCode::leftArrow, super | shift);
    expected.add(KeyCode::rightArrow, super | shift);
    // Compares whole sets, so a chord too many fails just as a missing one does. The set holds 14:
    // 4 for Tab, 7 for snapping, Super+V and the two Super keys.
    EXPECT_EQ(chordsOf(), expected);
}

TEST(WindowManagerChords, EachFeatureTakesItsChordsOnlyWhileItIsOn)
{
    EXPECT_TRUE(chordsOf([](VantrelConfig& c) { c.windowsMode = false; }).empty());
    EXPECT_TRUE(chordsOf({}, true).empty()) << "the input agent is paused";

    const auto withoutSwitcher = chordsOf([](VantrelConfig& c) { c.altTab.enabled = false; });
    EXPECT_FALSE(withoutSwitcher.contains(KeyCode::tab, alt));
    // Another feature's chord must survive, which shows that the switch removed only the
    // switcher's chords and did not empty the set.
    EXPECT_TRUE(withoutSwitcher.contains(KeyCode::leftArrow, super));

    const auto capturing = chordsOf([](VantrelConfig& c) { c.altTab.captureCmdTab = true; });
    EXPECT_TRUE(capturing.contains(KeyCode::tab, super));
    EXPECT_TRUE(capturing.contains(KeyCode::tab, super | shift));

    // The desktop's own switcher keeps its chords: the window manager's
    // Alt+Tab (and Super+Tab) answer them.
    for (const AltTabStyle style : {AltTabStyle::missionControl, AltTabStyle::appExpose}) {
        const auto desktopsSwitcher = chordsOf([style](VantrelConfig& c) {
            c.altTab.style = style;
            // Capturing Super+Tab is switched on too, so the loop below shows that the style
            // outweighs it.
            c.altTab.captureCmdTab = true;
        });
        for (std::uint64_t held : {alt, alt | shift, alt | control, super, super | shift})
            EXPECT_FALSE(desktopsSwitcher.contains(KeyCode::tab, held)) << windowManagerChordName(KeyCode::tab, held);
        EXPECT_TRUE(desktopsSwitcher.contains(KeyCode::leftArrow, super));
        EXPECT_TRUE(desktopsSwitcher.contains(KeyCode::v, super));
    }

    const auto withoutSnapping = chordsOf([](VantrelConfig& c) {
        // The five switches are cleared together, since the arrow and Z chords depend on them.
        c.snapping.edgeSnap = c.snapping.cornerSnap = c.snapping.dragTopMaximize = false;
        c.snapping.snapLayouts = c.snapping.crossDisplayMove = false;
    });
    // 14 less the 7 snapping chords: 4 for Tab, Super+V and 2 for the Super keys.
    EXPECT_EQ(withoutSnapping.size(), 7u) << "Alt+Tab, Super+V and the Super keys alone";

    const auto launcherByChord = chordsOf([](VantrelConfig& c) { c.launcher.triggerMode = LauncherTriggerMode::hotKey; });
    EXPECT_FALSE(launcherByChord.contains(KeyCode::leftCommand, 0));
    EXPECT_FALSE(launcherByChord.contains(KeyCode::rightCommand, 0));
    const auto launcherOnAlt = chordsOf([](VantrelConfig& c) { c.launcher.triggerModifier = KeyboardModifiers::option(); });
    EXPECT_FALSE(launcherOnAlt.contains(KeyCode::leftCommand, 0));
    const auto clipboardOff = chordsOf([](VantrelConfig& c) { c.clipboard.enabled = false; });
    EXPECT_FALSE(clipboardOff.contains(KeyCode::v, super));
    // Modifier value 3 is Shift (1) plus Control (2), so the chord moves from Super+V to
    // Ctrl+Shift+V and Super+V is given up.
    const auto clipboardOnOwnChord = chordsOf([](VantrelConfig& c) { c.clipboard.hotKey = {KeyCode::v, {3}}; });
    EXPECT_TRUE(clipboardOnOwnChord.contains(KeyCode::v, control | shift));
    EXPECT_FALSE(clipboardOnOwnChord.contains(KeyCode::v, super));

    // Snap Assist offers no key; edge snapping alone takes left, right and
    // down.
    const auto edgesOnly = chordsOf([](VantrelConfig& c) {
        c.snapping.cornerSnap = c.snapping.dragTopMaximize = c.snapping.snapLayouts = false;
        c.snapping.crossDisplayMove = false;
        // The other features are switched off as well, so that the result can be compared as a
        // complete set.
        c.altTab.enabled = false;
        c.clipboard.enabled = false;
        c.launcher.triggerMode = LauncherTriggerMode::hotKey;
        // The tiling modifiers replace Super in the snapping chords, so the arrows are expected
        // with Ctrl+Alt.
        c.snapping.tilingModifiers = KeyboardModifiers::control() | KeyboardModifiers::option();
    });
    platform::KeyChordSet edges;
    for (std::uint16_t key : {KeyCode::leftArrow, KeyCode::rightArrow, KeyCode::downArrow})
        edges.add(key, control | alt);
    // Up, Z and the Shift chords must be absent, as the switches other than edge snapping are off.
    EXPECT_EQ(edgesOnly, edges);
}

TEST(WindowManagerChords, AreNamedAsEveryChordIsShown)
{
    EXPECT_EQ(windowManagerChordName(KeyCode::tab, alt), "Alt+Tab");
    // The flags are given in another order than the name shows: modifiers always read Ctrl, Alt,
    // Shift, Super, and the key comes last.
    EXPECT_EQ(windowManagerChordName(KeyCode::tab, alt | shift | control), "Ctrl+Alt+Shift+Tab");
    EXPECT_EQ(windowManagerChordName(KeyCode::leftArrow, super | shift), "Shift+Super+Left");
    EXPECT_EQ(windowManagerChordName(KeyCode::deleteKey, control | alt), "Ctrl+Alt+Backspace");
    EXPECT_EQ(windowManagerChordName(KeyCode::pageDown, super), "Super+Page Down");
    EXPECT_EQ(windowManagerChordName(96, alt), "Alt+F5");
    EXPECT_EQ(windowManagerChordName(KeyCode::upArrow, super), "Super+Up");
    EXPECT_EQ(windowManagerChordName(KeyCode::z, super), "Super+Z");
    // A Super key without modifiers is named by itself, with no plus sign.
    EXPECT_EQ(windowManagerChordName(KeyCode::leftCommand, 0), "Super");
}

} // namespace
} // namespace vantrel::core
