// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/HotKeys/SuppressedKeyUps.h"

#include "Platform/Input/InputEvent.h"
#include "Platform/Notify/Notify.h"
#include "VantrelCore/Input/EffectiveConfig.h"

namespace tervalin::input_agent {

// The secure-attention chord: Control-Option with Delete or Forward Delete,
// while the keyboard settings let it open the task manager. The chord never
// reaches an application; each fresh press asks the application for its task
// manager. Event-tap thread only; keeps its key-up marks without locks.
class SecureAttentionController {
public:
    explicit SecureAttentionController(platform::Notify& notify) : notify_(notify) {}

    // True when the event is consumed: every key-down of the chord,
    // auto-repeated or not, every key-up that matches it, and the key-up of
    // every key-down it consumed, whatever modifiers are still held by then.
    // Other types pass.
    bool handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

private:
    platform::Notify& notify_;
    SuppressedKeyUps suppressedKeyUps_;
};

} // namespace tervalin::input_agent
