#include "TervalinInputAgent/HotKeys/SecureAttentionController.h"

#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace tervalin::input_agent {

using platform::InputEventField;
using platform::InputEventType;

bool SecureAttentionController::handle(InputEventType type, const platform::InputEvent& event,
                                       const vantrel::core::EffectiveConfig& cfg)
{
    if (type != InputEventType::keyDown && type != InputEventType::keyUp)
        return false;
    if (!vantrel::core::matchesActivityMonitorHotKey(event, cfg))
        return false;
    // One request per press: auto-repeats and the key-up are only swallowed.
    if (type == InputEventType::keyDown && event.integerValueField(InputEventField::keyboardEventAutorepeat) == 0)
        vantrel::core::VantrelDarwinNotification::postActivityMonitorRequested(notify_);
    return true;
}

} // namespace tervalin::input_agent
