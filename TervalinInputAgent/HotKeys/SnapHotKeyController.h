// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/HotKeys/SuppressedKeyUps.h"
#include "TervalinInputAgent/WindowAgentLine.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputEvent.h"
#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Geometry/SnapTilingDirection.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tervalin::input_agent {

// The tiling hot keys: the configured tiling modifiers with an arrow key snap
// the focused window (Shift added: onto the neighbouring display), and with Z
// they show or hide the Snap Layouts panel. What a direction does to the
// window is the window agent's decision. The keys used are swallowed with
// their key-ups; the Fn key never matters, so compact keyboards' arrows work.
// While the window agent is away they pass untouched, to the window manager
// when it binds them.
//
// The state lives on the event-tap thread. Requests go from the controller's
// own serial queue over its own line to the window agent, in key order, and
// nothing waits for a reply.
class SnapHotKeyController {
public:
    static constexpr std::string_view queueLabel = "com.caldremon.tervalin.input-agent.snap";

    SnapHotKeyController(platform::Scheduler& scheduler, const WindowAgentLineFactory& windowAgentLines);
    SnapHotKeyController(const SnapHotKeyController&) = delete;
    SnapHotKeyController& operator=(const SnapHotKeyController&) = delete;

    // On the event-tap thread. True when the event is consumed. Looks at
    // key-downs and key-ups.
    bool handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

    // Left or Right with the tiling modifiers plus Shift, while moving across
    // displays is on and the tiling modifiers do not hold Shift themselves.
    static std::optional<vantrel::core::SnapTilingDirection> crossDisplayDirection(
        std::uint16_t keyCode, vantrel::core::KeyboardModifiers modifiers, const vantrel::core::EffectiveConfig& cfg);
    // The arrow keys, each while a snapping option that gives it a meaning is
    // on.
    static std::optional<vantrel::core::SnapTilingDirection> snapDirection(std::uint16_t keyCode,
                                                                           const vantrel::core::EffectiveConfig& cfg);

    // What a key-down with these modifiers asks for: Snap Layouts, or a snap
    // in a direction (across displays or not). Nothing for any other key,
    // and for every key while the gate is closed.
    struct Action {
        bool snapLayouts = false;
        vantrel::core::SnapTilingDirection direction{};
        bool moveAcrossDisplay = false;
    };
    static std::optional<Action> actionFor(std::uint16_t keyCode, vantrel::core::KeyboardModifiers modifiers,
                                           const vantrel::core::EffectiveConfig& cfg);

private:
    bool keyDown(const platform::InputEvent& event, const vantrel::core::EffectiveConfig& cfg);
    void sendSnap(vantrel::core::SnapTilingDirection direction, bool moveAcrossDisplay);
    void showSnapLayouts();

    const std::shared_ptr<platform::Queue> queue_;
    const WindowAgentLine windowAgent_;
    // Event-tap thread only.
    SuppressedKeyUps suppressedKeyUps_;
};

} // namespace tervalin::input_agent
