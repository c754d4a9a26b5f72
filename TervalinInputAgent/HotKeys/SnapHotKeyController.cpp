// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/SnapHotKeyController.h"

#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Geometry/SnapWindowRequest.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventAccess.h"

#include <string>

namespace tervalin::input_agent {

using platform::InputEvent;
using platform::InputEventType;
using vantrel::core::EffectiveConfig;
using vantrel::core::KeyboardModifiers;
using vantrel::core::KeyCode;
using vantrel::core::SnapTilingDirection;

namespace {

// Turns tiling chords into requests to the window agent. A key-down goes through actionFor, a pure
// decision over key code, modifiers and configuration, and only when that yields an action is the
// key marked for its key-up and a request queued. The tap thread thus decides at once whether to
// consume the event, while encoding and sending happen later on the serial queue. The Fn flag is
// stripped before the modifiers are compared, because the comparisons are for exact equality.
KeyboardModifiers withoutFunction(KeyboardModifiers modifiers)
{
    modifiers.remove(KeyboardModifiers::function());
    return modifiers;
}

// Snap Assist alone offers no hot key.
bool anySnapHotKeyOption(const vantrel::core::SnappingConfig& snapping)
{
    // The drag option counts because snapDirection gives Up and Down a meaning through it. With
    // crossDisplayMove alone the gate opens, but plain arrows still find no direction.
    return snapping.edgeSnap || snapping.cornerSnap || snapping.dragTopMaximize || snapping.snapLayouts
        || snapping.crossDisplayMove;
}

} // namespace

// The line is built from queue_, so queue_ has to stay declared before windowAgent_ in the class:
// members are initialised in declaration order.
SnapHotKeyController::SnapHotKeyController(platform::Scheduler& scheduler,
                                           const WindowAgentLineFactory& windowAgentLines)
    : queue_(scheduler.makeSerialQueue(std::string(queueLabel))), windowAgent_(windowAgentLines(queue_))
{
}

std::optional<SnapTilingDirection> SnapHotKeyController::crossDisplayDirection(std::uint16_t keyCode,
                                                                              KeyboardModifiers modifiers,
                                                                              const EffectiveConfig& cfg)
{
    const KeyboardModifiers tiling = cfg.snapping.tilingModifiers;
    // If the tiling modifiers held Shift, adding it would change nothing, and the plain snap chord
    // would be taken for a move across displays.
    if (!cfg.snapping.crossDisplayMove || tiling.contains(KeyboardModifiers::shift()))
        return std::nullopt;
    // With Control-Option as the tiling modifiers, Control-Option-Shift-Left matches, while the
    // same chord with Command added does not.
    if (withoutFunction(modifiers) != (tiling | KeyboardModifiers::shift()))
        return std::nullopt;
    switch (keyCode) {
    case KeyCode::leftArrow: return SnapTilingDirection::left;
    case KeyCode::rightArrow: return SnapTilingDirection::right;
    default: return std::nullopt;
    }
}

std::optional<SnapTilingDirection> SnapHotKeyController::snapDirection(std::uint16_t keyCode,
                                                                      const EffectiveConfig& cfg)
{
    const auto& snapping = cfg.snapping;
    switch (keyCode) {
    case KeyCode::leftArrow:
        return snapping.edgeSnap ? std::optional(SnapTilingDirection::left) : std::nullopt;
    case KeyCode::rightArrow:
        return snapping.edgeSnap ? std::optional(SnapTilingDirection::right) : std::nullopt;
    case KeyCode::downArrow:
        // Down answers to more options than Up: with only edgeSnap or only snapLayouts on, Down
        // snaps and Up passes through to the application.
        return snapping.cornerSnap || snapping.edgeSnap || snapping.dragTopMaximize || snapping.snapLayouts
            ? std::optional(SnapTilingDirection::down)
            : std::nullopt;
    case KeyCode::upArrow:
        return snapping.dragTopMaximize || snapping.cornerSnap ? std::optional(SnapTilingDirection::up)
                                                                : std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<SnapHotKeyController::Action> SnapHotKeyController::actionFor(std::uint16_t keyCode,
                                                                        KeyboardModifiers modifiers,
                                                                        const EffectiveConfig& cfg)
{
    if (!cfg.allowsWindowAgentKeys() || !anySnapHotKeyOption(cfg.snapping))
        return std::nullopt;
    const KeyboardModifiers held = withoutFunction(modifiers);
    const KeyboardModifiers tiling = cfg.snapping.tilingModifiers;
    if (cfg.snapping.snapLayouts && keyCode == KeyCode::z && held == tiling)
        return Action{true, {}, false};
    // Has to come before the exact test below, which would turn the chord away for its extra
    // Shift. It is given the unstripped modifiers and removes Fn itself.
    if (const auto direction = crossDisplayDirection(keyCode, modifiers, cfg))
        return Action{false, *direction, true};
    if (held != tiling)
        return std::nullopt;
    if (const auto direction = snapDirection(keyCode, cfg))
        return Action{false, *direction, false};
    return std::nullopt;
}

bool SnapHotKeyController::handle(InputEventType type, const InputEvent& event, const EffectiveConfig& cfg)
{
    // Owed key-ups are swallowed even after the gate closed: the key-down
    // never reached the application, so neither may its key-up.
    if (type == InputEventType::keyUp)
        return suppressedKeyUps_.consume(SuppressedKeyUps::keyCodeOf(event));
    if (type != InputEventType::keyDown)
        return false;
    return keyDown(event, cfg);
}

bool SnapHotKeyController::keyDown(const InputEvent& event, const EffectiveConfig& cfg)
{
    const auto snapshot = vantrel::core::keyboardEventSnapshot(event, vantrel::core::KeyboardEventPhase::keyDown);
    const auto action = actionFor(snapshot.keyCode, snapshot.modifiers, cfg);
    // No mark is set for a key that passes, so its key-up passes as well.
    if (!action)
        return false;
    // Marked here on the tap thread, so the key-up is consumed however far the queued request has
    // got.
    suppressedKeyUps_.suppress(SuppressedKeyUps::keyCodeOf(event));
    if (action->snapLayouts)
        showSnapLayouts();
    else
        sendSnap(action->direction, action->moveAcrossDisplay);
    return true;
}

void SnapHotKeyController::sendSnap(SnapTilingDirection direction, bool moveAcrossDisplay)
{
    // Encoded on the queue, so the tap thread only schedules.
    queue_->async([windowAgent = windowAgent_, direction, moveAcrossDisplay] {
        // The closure holds its own copies of the line and both values and never touches the
        // controller, so it does not depend on the controller still existing when it runs.
        const vantrel::core::SnapWindowRequest request{direction, moveAcrossDisplay};
        windowAgent()->snapFocusedWindowData(
            platform::json::write(encode(request), platform::json::WriteStyle::compact), ignoreReply);
    });
}

void SnapHotKeyController::showSnapLayouts()
{
    // Uses the same serial queue as the snaps, so a panel request cannot overtake a snap asked for
    // before it.
    queue_->async([windowAgent = windowAgent_] { windowAgent()->showSnapLayouts(ignoreReply); });
}

} // namespace tervalin::input_agent
