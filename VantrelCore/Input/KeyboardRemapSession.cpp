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
    if (const KeyboardEventSnapshot remapped = remap(snapshot, cfg); remapped != snapshot)
        applyKeyboardEventSnapshot(event, remapped);
    return event;
}

} // namespace vantrel::core
