// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/ClipboardHotKeyController.h"

#include "TervalinInputAgent/XPC/PasteSynthesizer.h"

#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace tervalin::input_agent {

using platform::InputEventField;
using platform::InputEventType;

bool ClipboardHotKeyController::handle(InputEventType type, const platform::InputEvent& event,
                                       const vantrel::core::EffectiveConfig& cfg)
{
    if (type != InputEventType::keyDown && type != InputEventType::keyUp)
        return false;
    // This comes before the key-up handling, so the key-up of a synthesised V cannot use up the
    // one owed for the user's own key press.
    if (event.integerValueField(InputEventField::eventSourceUserData) == PasteSynthesizer::marker)
        return false;
    const std::int64_t keyCode = SuppressedKeyUps::keyCodeOf(event);
    // The hot key is not matched again here: its modifiers may already be released when the key
    // comes up.
    if (type == InputEventType::keyUp)
        return suppressedKeyUps_.consume(keyCode);
    if (!vantrel::core::matchesClipboardHotKey(event, cfg))
        return false;
    suppressedKeyUps_.suppress(keyCode);
    // A held key keeps sending key-downs. They are swallowed like the first but post nothing, or
    // the panel would flicker between shown and hidden.
    if (event.integerValueField(InputEventField::keyboardEventAutorepeat) == 0)
        vantrel::core::VantrelDarwinNotification::postClipboardToggleRequested(notify_);
    return true;
}

} // namespace tervalin::input_agent
