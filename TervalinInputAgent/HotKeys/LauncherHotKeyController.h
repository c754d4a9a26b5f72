// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/HotKeys/SuppressedKeyUps.h"

#include "Platform/Input/InputEvent.h"
#include "Platform/Notify/Notify.h"
#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Input/EffectiveConfig.h"

namespace tervalin::input_agent {

// The launcher's trigger, as the configuration chooses it:
// - a chord (hot-key mode): swallowed with its auto-repeats and its key-up;
//   each fresh press asks the application to toggle the launcher;
// - a modifier pressed and released by itself (modifier-only mode, Command by
//   default): the release toggles the launcher, unless anything else
//   happened while the trigger was held (another modifier, a key, a click),
//   which spoils the tap. There is no time limit. The modifier events are
//   never swallowed.
// Event-tap thread only; keeps its state without locks.
class LauncherHotKeyController {
public:
    explicit LauncherHotKeyController(platform::Notify& notify) : notify_(notify) {}

    // True when the event is consumed. Looks at key-downs, key-ups, flag
    // changes and mouse buttons; a key-up whose key-down was consumed is
    // consumed whatever the configuration says by then.
    bool handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

private:
    void spoilArmedTrigger();
    void modifierTrigger(const platform::InputEvent& event, const vantrel::core::EffectiveConfig& cfg);

    platform::Notify& notify_;
    SuppressedKeyUps suppressedKeyUps_;
    // The modifiers of the previous flag change.
    vantrel::core::KeyboardModifiers lastModifiers_;
    bool modifierTriggerArmed_ = false;
    bool modifierTriggerContaminated_ = false;
};

} // namespace tervalin::input_agent
