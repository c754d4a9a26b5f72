// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/HotKeys/SuppressedKeyUps.h"

#include "Platform/Input/InputEvent.h"
#include "Platform/Notify/Notify.h"
#include "VantrelCore/Input/EffectiveConfig.h"

namespace tervalin::input_agent {

// The clipboard-history hot key: swallowed with its auto-repeats and its
// key-up; each fresh press asks the application to show or hide the history.
// The Command-V that the agent itself types to paste a history item carries
// the paste marker and passes untouched, so a hot key of Command-V does not
// reopen the panel the user just pasted from. Event-tap thread only.
class ClipboardHotKeyController {
public:
    explicit ClipboardHotKeyController(platform::Notify& notify) : notify_(notify) {}

    // True when the event is consumed. Looks at key-downs and key-ups only; a
    // key-up whose key-down was consumed is consumed whatever the
    // configuration says by then.
    bool handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

private:
    platform::Notify& notify_;
    SuppressedKeyUps suppressedKeyUps_;
};

} // namespace tervalin::input_agent
