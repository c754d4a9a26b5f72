// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyboardRemapSession.h"

#include "VantrelCore/Input/KeyboardEventAccess.h"
#include "VantrelCore/Input/KeyboardRemap.h"

namespace vantrel::core {

KeyboardRemapSession::KeyboardRemapSession(std::size_t maxTrackedKeyCode)
    : activeRemaps_(maxTrackedKeyCode)
{
}

KeyboardEventSnapshot KeyboardRemapSession::remap(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    const bool tracked = snapshot.keyCode < activeRemaps_.size();

    if (snapshot.phase == KeyboardEventPhase::keyDown) {
        KeyboardEventSnapshot remapped = remapKeyboard(snapshot, cfg);
        if (tracked && remapped != snapshot)
            activeRemaps_[snapshot.keyCode] = remapped;
        return remapped;
    }

    if (tracked) {
        if (auto& down = activeRemaps_[snapshot.keyCode]) {
            const KeyboardEventSnapshot up{KeyboardEventPhase::keyUp, down->keyCode, down->modifiers};
            down.reset();
            return up;
        }
    }
    return remapKeyboard(snapshot, cfg);
}

platform::InputEvent& KeyboardRemapSession::remap(platform::InputEvent& event, const EffectiveConfig& cfg)
{
    const auto phase = keyboardEventPhase(event.type());
    if (!phase)
        return event;
    const KeyboardEventSnapshot snapshot = keyboardEventSnapshot(event, *phase);
    // A key-down that is not an auto-repeat starts a new press: a remap left
    // in the slot can only be from a press whose key-up the tap never saw
    // (the system disables a slow tap for a while), and this press's key-up
    // must not come out as that one's.
    const bool freshPress = *phase == KeyboardEventPhase::keyDown
        && event.integerValueField(platform::InputEventField::keyboardEventAutorepeat) == 0;
    if (freshPress && snapshot.keyCode < activeRemaps_.size())
        activeRemaps_[snapshot.keyCode].reset();
    if (const KeyboardEventSnapshot remapped = remap(snapshot, cfg); remapped != snapshot)
        applyKeyboardEventSnapshot(event, remapped);
    return event;
}

} // namespace vantrel::core
