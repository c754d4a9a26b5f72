// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/KeyboardChordSet.h"
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include "Platform/Input/InputEvent.h"

#include <cstdint>
#include <string_view>

namespace vantrel::core {

// Finder gets keys of its own (rename, open, trash, go to folder) and
// Control-click selection, whatever the keyboard profile says.
inline constexpr std::string_view finderBundleID = "com.apple.finder";
// Our own application is never remapped: its recorders and test field must
// see the keys the user really pressed.
inline constexpr std::string_view mainApplicationBundleID = "com.caldremon.tervalin";

struct RemappedKey {
    std::uint16_t keyCode = 0;
    KeyboardModifiers modifiers;

    bool operator==(const RemappedKey&) const = default;
};

// Smart mode: a Control chord whose letter is enabled becomes its Command
// chord (shift and function pass through; option or command already held
// leave it alone), and Home, End, Page Up and Page Down become the arrows
// the Mac uses for them. Every other key comes back unchanged.
RemappedKey remapSmartChord(std::uint16_t keyCode, KeyboardModifiers modifiers, KeyboardChordSet enabledChords);

// The key to deliver instead of `snapshot`; the snapshot itself when nothing
// applies. Smart mode on a desktop whose shortcut key is Control (Linux)
// delivers every key as typed; swap mode exchanges Control and Command
// (Super) there as anywhere. The phase is never changed. Allocation-free: the profile is
// resolved only when a key gets past the Finder keys.
KeyboardEventSnapshot remapKeyboard(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);

// The event form without a session, each event remapped on its own. Key-down
// and key-up events that remap to something else get the new key code and
// the new modifiers as their whole flags; every other event, and a key that
// stays as it is, is left untouched. Returns the event it was given.
platform::InputEvent& remapKeyboard(platform::InputEvent& event, const EffectiveConfig& cfg);

} // namespace vantrel::core
