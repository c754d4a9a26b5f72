#include "TervalinInputAgent/InputEventHandler.h"

#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Input/ScrollTransform.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace tervalin::input_agent {

using platform::InputEvent;
using platform::InputEventField;
using platform::InputEventType;
using namespace vantrel::core;

InputEventHandler::InputEventHandler(std::shared_ptr<InputConfigRuntime> runtime, platform::Notify& notify)
    : runtime_(std::move(runtime)), notify_(notify), keyboardRemap_(KeyboardRemapSession::defaultTrackedKeyCodes)
{
}

InputEvent* InputEventHandler::handle(InputEventType type, InputEvent& event)
{
    if (killSwitchChord(type, event))
        return &event;
    if (secureAttentionChord(type, event))
        return nullptr;
    return rewrite(type, event);
}

bool InputEventHandler::killSwitchChord(InputEventType type, const InputEvent& event)
{
    if (type != InputEventType::keyDown)
        return false;
    {
        const auto cfg = runtime_->snapshot().read();
        if (!matchesKillSwitch(event, *cfg))
            return false;
    }
    runtime_->engageKillSwitch();
    return true;
}

bool InputEventHandler::secureAttentionChord(InputEventType type, const InputEvent& event)
{
    if (type != InputEventType::keyDown && type != InputEventType::keyUp)
        return false;
    {
        const auto cfg = runtime_->snapshot().read();
        if (!matchesActivityMonitorHotKey(event, *cfg))
            return false;
    }
    // One request per press: auto-repeats and the key-up are only swallowed.
    if (type == InputEventType::keyDown && event.integerValueField(InputEventField::keyboardEventAutorepeat) == 0)
        VantrelDarwinNotification::postActivityMonitorRequested(notify_);
    return true;
}

InputEvent* InputEventHandler::rewrite(InputEventType type, InputEvent& event)
{
    switch (type) {
    case InputEventType::leftMouseDown:
    case InputEventType::leftMouseUp:
    case InputEventType::leftMouseDragged:
        return &finderMouseSelection_.remap(event, *runtime_->snapshot().read());
    case InputEventType::keyDown:
    case InputEventType::keyUp:
        return &keyboardRemap_.remap(event, *runtime_->snapshot().read());
    case InputEventType::scrollWheel:
        return &transformScroll(event, *runtime_->snapshot().read());
    default:
        return &event;
    }
}

} // namespace tervalin::input_agent
