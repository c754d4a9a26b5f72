// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"
#include "Platform/Notify/Notify.h"
#include "VantrelCore/Input/EffectiveConfig.h"

namespace tervalin::input_agent {

// The volume and brightness keys: every press, auto-repeats included, asks
// the application for its on-screen display, while the tray's display is
// switched on. The keys are never swallowed: the system still changes the
// volume or brightness, and the application only shows its own display.
// Event-tap thread only; keeps no state.
class MediaKeyOSDController {
public:
    explicit MediaKeyOSDController(platform::Notify& notify) : notify_(notify) {}

    // Looks at system-defined events only; every event goes on.
    void handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

private:
    platform::Notify& notify_;
};

} // namespace tervalin::input_agent
