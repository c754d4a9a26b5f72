// SPDX-License-Identifier: GPL-3.0-or-later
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
    const std::int64_t keyCode = SuppressedKeyUps::keyCodeOf(event);
    // The modifiers are often let go before the key, so the key-up of a
    // swallowed press no longer matches the chord; it goes all the same.
    const bool owedKeyUp = type == InputEventType::keyUp && suppressedKeyUps_.consume(keyCode);
    if (!vantrel::core::matchesActivityMonitorHotKey(event, cfg))
        return owedKeyUp;
    if (type == InputEventType::keyDown) {
        suppressedKeyUps_.suppress(keyCode);
        // One request per press: auto-repeats and the key-up are only swallowed.
        if (event.integerValueField(InputEventField::keyboardEventAutorepeat) == 0)
            vantrel::core::VantrelDarwinNotification::postActivityMonitorRequested(notify_);
    }
    return true;
}

} // namespace tervalin::input_agent
