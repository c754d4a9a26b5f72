// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/WindowManagerChords.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"

#include <array>
#include <utility>

namespace vantrel::core {

namespace {

using Modifiers = KeyboardModifiers;

// Turns the configuration into the set of key chords claimed from the window manager. The
// clipboard and launcher chords are added directly; Tab and the snap keys are tried under each
// modifier combination the set can express, with switcherChord and snapChord deciding each case.
bool switcherChord(Modifiers held, const AltTabConfig& altTab)
{
    // Option together with Command falls through to the Command test, so that Tab chord counts
    // only with captureCmdTab on. Shift is not examined, so Option+Shift+Tab counts as well as
    // Option+Tab.
    if (held.contains(Modifiers::option()) && !held.contains(Modifiers::command()))
        return true;
    return altTab.captureCmdTab && held.contains(Modifiers::command());
}

bool snapChord(std::uint16_t keyCode, Modifiers held, const SnappingConfig& snapping)
{
    const Modifiers tiling = snapping.tilingModifiers;
    const bool plain = held == tiling;
    switch (keyCode) {
    case KeyCode::z: return snapping.snapLayouts && plain;
    case KeyCode::leftArrow:
    case KeyCode::rightArrow:
        // When the tiling modifiers already contain Shift, adding it changes nothing, so the
        // contains test keeps crossDisplayMove from claiming the plain chord. With Command+Shift
        // as tiling and edgeSnap off, Command+Shift+Left is not claimed.
        return (plain && snapping.edgeSnap)
            || (snapping.crossDisplayMove && !tiling.contains(Modifiers::shift())
                && held == (tiling | Modifiers::shift()));
    case KeyCode::downArrow:
        return plain && (snapping.cornerSnap || snapping.edgeSnap || snapping.dragTopMaximize || snapping.snapLayouts);
    case KeyCode::upArrow: return plain && (snapping.dragTopMaximize || snapping.cornerSnap);
    default: return false;
    }
}

constexpr std::array<std::uint16_t, 5> snapKeys{KeyCode::z, KeyCode::leftArrow, KeyCode::rightArrow,
                                                KeyCode::downArrow, KeyCode::upArrow};

} // namespace

platform::KeyChordSet windowManagerChords(const EffectiveConfig& cfg)
{
    platform::KeyChordSet chords;
    if (!cfg.allowsTransforms())
        return chords;
    if (cfg.clipboard.enabled)
        chords.add(cfg.clipboard.hotKey.keyCode, KeyboardEventFlags::fromModifiers(cfg.clipboard.hotKey.modifiers));
    if (cfg.launcher.triggerMode == LauncherTriggerMode::modifierOnly
        && cfg.launcher.triggerModifier == Modifiers::command()) {
        chords.add(KeyCode::leftCommand, 0);
        chords.add(KeyCode::rightCommand, 0);
    }
    // Checked only after the clipboard and launcher chords are in, so those two stay claimed when
    // the window agent's keys are not allowed.
    if (!cfg.allowsWindowAgentKeys())
        return chords;
    for (unsigned combination = 0; combination < platform::KeyChordSet::combinationCount; ++combination) {
        const std::uint64_t flags = platform::KeyChordSet::combinationFlags(combination);
        const Modifiers held = KeyboardEventFlags::toModifiers(flags);
        if (cfg.altTab.drivesOwnSwitcher() && switcherChord(held, cfg.altTab))
            chords.add(KeyCode::tab, flags);
        for (const std::uint16_t keyCode : snapKeys) {
            if (snapChord(keyCode, held, cfg.snapping))
                chords.add(keyCode, flags);
        }
    }
    return chords;
}

std::string windowManagerChordName(std::uint16_t keyCode, std::uint64_t flags)
{
    return chordText(displayKeys(KeyboardHotKey{keyCode, KeyboardEventFlags::toModifiers(flags)}));
}

} // namespace vantrel::core
