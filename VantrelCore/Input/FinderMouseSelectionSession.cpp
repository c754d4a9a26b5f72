// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/FinderMouseSelectionSession.h"

#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyboardRemap.h"

namespace vantrel::core {

using platform::InputEventType;

namespace {

KeyboardModifiers controlToCommand(KeyboardModifiers modifiers)
{
    modifiers.remove(KeyboardModifiers::control());
    modifiers.insert(KeyboardModifiers::command());
    return modifiers;
}

} // namespace

KeyboardModifiers remapFinderMouseSelectionModifiers(KeyboardModifiers modifiers, const EffectiveConfig& cfg)
{
    const bool inFinder = cfg.frontmostBundleID && *cfg.frontmostBundleID == finderBundleID;
    if (!cfg.allowsTransforms() || !inFinder || !cfg.finder.controlClickMultiSelect)
        return modifiers;
    if (!modifiers.contains(KeyboardModifiers::control()) || modifiers.contains(KeyboardModifiers::option())
        || modifiers.contains(KeyboardModifiers::command()))
        return modifiers;
    return controlToCommand(modifiers);
}

platform::InputEvent& FinderMouseSelectionSession::remap(platform::InputEvent& event, const EffectiveConfig& cfg)
{
    const InputEventType type = event.type();
    if (type != InputEventType::leftMouseDown && type != InputEventType::leftMouseUp
        && type != InputEventType::leftMouseDragged)
        return event;

    const KeyboardModifiers modifiers = KeyboardEventFlags::toModifiers(event.flags());
    if (type == InputEventType::leftMouseDown) {
        // Every press decides afresh: a press whose up the tap never saw
        // (the system disables a slow tap for a while) must not lend its
        // Command to the drags of the next, plain one.
        remappingLeftButton_ = remapFinderMouseSelectionModifiers(modifiers, cfg) != modifiers;
        if (!remappingLeftButton_)
            return event;
    } else if (!remappingLeftButton_) {
        return event;
    } else if (type == InputEventType::leftMouseUp) {
        remappingLeftButton_ = false;
    }
    event.setFlags(KeyboardEventFlags::fromModifiers(controlToCommand(modifiers)));
    return event;
}

} // namespace vantrel::core
