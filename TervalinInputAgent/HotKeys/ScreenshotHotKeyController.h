// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/HotKeys/SuppressedKeyUps.h"

#include "Platform/Input/InputEvent.h"
#include "Platform/Notify/Notify.h"
#include "VantrelCore/Input/EffectiveConfig.h"

namespace tervalin::input_agent {

// The five screenshot hot keys: the main capture and the window, full-screen,
// scrolling and last-region captures. Each fresh press asks the application
// for its capture; the chord itself, its auto-repeats and its key-up never
// reach an application. The main hot key is tried first, so it wins over a
// secondary one with the same chord. Event-tap thread only; keeps its key-up
// marks without locks.
class ScreenshotHotKeyController {
public:
    explicit ScreenshotHotKeyController(platform::Notify& notify) : notify_(notify) {}

    // True when the event is consumed: every key-down and key-up that
    // matches a hot key, and the key-up of every key-down it consumed,
    // whatever modifiers are still held by then. Looks at key-downs and
    // key-ups only.
    bool handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

private:
    platform::Notify& notify_;
    SuppressedKeyUps suppressedKeyUps_;
};

} // namespace tervalin::input_agent
