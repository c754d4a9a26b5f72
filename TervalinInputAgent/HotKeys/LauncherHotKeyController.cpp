// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/LauncherHotKeyController.h"

#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace tervalin::input_agent {

using platform::InputEvent;
using platform::InputEventField;
using platform::InputEventType;
using vantrel::core::EffectiveConfig;
using vantrel::core::KeyboardModifiers;
using vantrel::core::LauncherTriggerMode;

// Sorts tap events onto two paths: key-downs and key-ups serve the chord and its owed key-ups,
// while flag changes drive an armed and contaminated pair of marks for the modifier tap. The paths
// meet in spoilArmedTrigger, through which a click or key-down cancels a tap in progress, and both
// end in the same toggle notification. Flag changes are judged against the one before, so they
// have to arrive in order, even while the modifier-only mode is off.
bool LauncherHotKeyController::handle(InputEventType type, const InputEvent& event, const EffectiveConfig& cfg)
{
    switch (type) {
    case InputEventType::leftMouseDown:
    case InputEventType::leftMouseUp:
    case InputEventType::leftMouseDragged:
    case InputEventType::otherMouseDown:
    case InputEventType::otherMouseUp:
        spoilArmedTrigger();
        return false;
    case InputEventType::keyDown:
        // Comes before the chord test so that any key spoils the tap: Command down, C down,
        // Command up toggles nothing.
        spoilArmedTrigger();
        if (!vantrel::core::matchesLauncherHotKey(event, cfg))
            return false;
        suppressedKeyUps_.suppress(SuppressedKeyUps::keyCodeOf(event));
        // One toggle per press: a held chord would otherwise flash the
        // launcher open and shut at the key-repeat rate.
        if (event.integerValueField(InputEventField::keyboardEventAutorepeat) == 0)
            vantrel::core::VantrelDarwinNotification::postLauncherToggleRequested(notify_);
        return true;
    case InputEventType::keyUp:
        return suppressedKeyUps_.consume(SuppressedKeyUps::keyCodeOf(event));
    case InputEventType::flagsChanged:
        modifierTrigger(event, cfg);
        return false;
    default:
        return false;
    }
}

void LauncherHotKeyController::spoilArmedTrigger()
{
    if (modifierTriggerArmed_)
        modifierTriggerContaminated_ = true;
}

void LauncherHotKeyController::modifierTrigger(const InputEvent& event, const EffectiveConfig& cfg)
{
    const KeyboardModifiers held = vantrel::core::KeyboardEventFlags::toModifiers(event.flags());
    const KeyboardModifiers trigger = cfg.launcher.triggerModifier;
    const KeyboardModifiers last = lastModifiers_;
    // Recorded before the early returns: if the mode is switched on while the trigger is already
    // held, the next change sees no fresh press and arms nothing.
    lastModifiers_ = held;

    if (!cfg.allowsTransforms() || cfg.launcher.triggerMode != LauncherTriggerMode::modifierOnly
        || trigger.isEmpty()) {
        modifierTriggerArmed_ = false;
        modifierTriggerContaminated_ = false;
        return;
    }
    if (held.contains(trigger) && !last.contains(trigger)) {
        // Held together with another modifier from the start: spoiled.
        modifierTriggerArmed_ = true;
        // With Command as the trigger and Shift already down, held is Shift and Command, so the
        // tap starts out spoiled.
        modifierTriggerContaminated_ = held != trigger;
        return;
    }
    if (!modifierTriggerArmed_)
        return;
    if (held.contains(trigger)) {
        if (held != trigger)
            modifierTriggerContaminated_ = true;
        return;
    }
    const bool clean = !modifierTriggerContaminated_;
    modifierTriggerArmed_ = false;
    modifierTriggerContaminated_ = false;
    // The comparison also covers a trigger reconfigured in mid-hold: armed by Command, then set to
    // Option, releasing Command finds last unequal to trigger and posts nothing.
    if (last == trigger && clean)
        vantrel::core::VantrelDarwinNotification::postLauncherToggleRequested(notify_);
}

} // namespace tervalin::input_agent
