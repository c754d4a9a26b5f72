#pragma once

#include "TervalinInputAgent/InputConfigRuntime.h"

#include "Platform/Input/InputEvent.h"
#include "Platform/Notify/Notify.h"
#include "VantrelCore/Input/FinderMouseSelectionSession.h"
#include "VantrelCore/Input/KeyboardRemapSession.h"

#include <memory>

namespace tervalin::input_agent {

// The one handler of the agent's event tap: decides the fate of every tapped
// event, on the tap thread, one event at a time. It runs the event through a
// fixed chain of stages; a stage lets the event go on or ends it, and the
// first stage that ends it decides. What leaves is the event given (possibly
// rewritten in place) or nothing, which swallows it; the handler never makes
// an event. Synthetic events are posted elsewhere and come back through the
// tap like typed keys.
//
// The chain, in order:
//   1. the kill-switch chord (key down): engages the kill switch and passes
//      the chord at once, so that no later stage sees it;
//   2. the secure-attention chord (key down and up): swallowed, and a fresh
//      key-down asks the application for its task manager;
//   3. the rewriting by type: left-button events through the Finder
//      selection session, keys through the keyboard remap session, scrolling
//      through the scroll transform; every other type passes.
// The system hot keys, Alt-Tab, snapping and the Dock and Finder click
// watchers take their places between 2 and 3 as they arrive.
//
// Every stage reads the configuration snapshot afresh, so a change published
// while an event is in the chain takes effect from the next stage on. The
// handler has no gate of its own: each stage checks Windows mode and the kill
// switch itself. Nothing here locks, waits, allocates or touches a file.
class InputEventHandler {
public:
    InputEventHandler(std::shared_ptr<InputConfigRuntime> runtime, platform::Notify& notify);
    InputEventHandler(const InputEventHandler&) = delete;
    InputEventHandler& operator=(const InputEventHandler&) = delete;

    platform::InputEvent* handle(platform::InputEventType type, platform::InputEvent& event);

private:
    bool killSwitchChord(platform::InputEventType type, const platform::InputEvent& event);
    bool secureAttentionChord(platform::InputEventType type, const platform::InputEvent& event);
    platform::InputEvent* rewrite(platform::InputEventType type, platform::InputEvent& event);

    const std::shared_ptr<InputConfigRuntime> runtime_;
    platform::Notify& notify_;
    vantrel::core::KeyboardRemapSession keyboardRemap_;
    vantrel::core::FinderMouseSelectionSession finderMouseSelection_;
};

} // namespace tervalin::input_agent
