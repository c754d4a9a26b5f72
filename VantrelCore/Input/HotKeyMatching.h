// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/ScreenshotConfig.h"
#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include "Platform/Input/InputEvent.h"

#include <optional>

namespace vantrel::core {

// Whether one key event is one of the system hot keys the event tap catches
// before remapping. None of them looks at the phase: a key-up of the chord
// matches as well as its key-down, and what a match leads to (swallowing,
// posting a request, auto-repeat) is the caller's business. Callers pass
// key events only; modifiers are the five bits of the event's flags. Each
// predicate has an event form that reads the key code and the flags of a
// platform key event and answers the same.

// The kill-switch chord, all five modifier bits exact. Works with Windows
// mode off and with the switch already engaged, so it can always be caught.
bool matchesKillSwitch(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);
bool matchesKillSwitch(const platform::InputEvent& event, const EffectiveConfig& cfg);

// Control+Option+Delete or Control+Option+Forward Delete, fn ignored.
bool matchesActivityMonitorHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);
bool matchesActivityMonitorHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg);

// The region screenshot hot key, all five modifier bits exact.
bool matchesScreenshotHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);
bool matchesScreenshotHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg);

// The launcher hot key, only while the launcher is triggered by one.
bool matchesLauncherHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);
bool matchesLauncherHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg);

// The clipboard-history hot key, fn ignored. The default Command+V may be
// the paste key too. On a desktop whose shortcut key is Command it opens the
// history only where the remapper turns Control+V into Command+V (smart mode
// with the paste chord), so that it still pastes everywhere else. On Linux,
// where Super+V pastes nowhere, it opens the history except where Full swap
// makes it Control+V.
bool matchesClipboardHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);
bool matchesClipboardHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg);

// The capture asked for by one of the secondary screenshot hot keys, looked
// up in the order window, full screen, scrolling, last region; the region
// hot key is matchesScreenshotHotKey's.
std::optional<ScreenshotMode> matchedScreenshotMode(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);
std::optional<ScreenshotMode> matchedScreenshotMode(const platform::InputEvent& event, const EffectiveConfig& cfg);

} // namespace vantrel::core
