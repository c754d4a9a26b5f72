// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include "Platform/Input/InputEvent.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vantrel::core {

// Makes every key-up carry the remapping of its key-down. Without it, a key
// that went down as Command+C while the configuration, the frontmost
// application or the held modifiers changed before it came up would come up
// as something else, and the application would keep a key down that the
// user has released. One per event tap; used on the tap thread only.
class KeyboardRemapSession {
public:
    // The input agent tracks every key code below 256.
    static constexpr std::size_t defaultTrackedKeyCodes = 256;

    explicit KeyboardRemapSession(std::size_t maxTrackedKeyCode = defaultTrackedKeyCodes);

    // The key to deliver instead of `snapshot`. A key-down that is remapped
    // is remembered (an auto-repeat refreshes it); the key-up of a
    // remembered key-down is delivered as that key-down's key and modifiers,
    // whatever the configuration says by then. Key codes past the tracked
    // range are remapped afresh in both phases.
    KeyboardEventSnapshot remap(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg);

    // The event form. Key-down and key-up events whose key is to be
    // delivered differently get the new key code and the new modifiers as
    // their whole flags; every other event, and a key delivered as typed, is
    // left untouched (flags-changed events too, so applications still see
    // the physical modifier keys). A key-down that is not an auto-repeat
    // begins a new press and forgets what an unseen key-up left behind.
    // Returns the event it was given.
    platform::InputEvent& remap(platform::InputEvent& event, const EffectiveConfig& cfg);

private:
    // Indexed by key code; sized once, so a key event never allocates.
    std::vector<std::optional<KeyboardEventSnapshot>> activeRemaps_;
};

} // namespace vantrel::core
