#include "TervalinInputAgent/XPC/PasteSynthesizer.h"

#include "Platform/Input/InputEventFlags.h"

namespace tervalin::input_agent {

bool PasteSynthesizer::post() const
{
    using platform::EventSourceStateID;
    auto keyDown = input_.createKeyboardEvent(EventSourceStateID::combinedSessionState, vKeyCode, true);
    auto keyUp = input_.createKeyboardEvent(EventSourceStateID::combinedSessionState, vKeyCode, false);
    if (!keyDown || !keyUp)
        return false;
    for (auto* event : {&*keyDown, &*keyUp}) {
        // Held modifiers would turn the paste into another command.
        event->setFlags(platform::InputEventFlags::command);
        event->setIntegerValueField(platform::InputEventField::eventSourceUserData, marker);
    }
    input_.post(*keyDown);
    input_.post(*keyUp);
    return true;
}

} // namespace tervalin::input_agent
