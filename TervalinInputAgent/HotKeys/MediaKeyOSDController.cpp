// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/MediaKeyOSDController.h"

#include "Platform/Input/MediaKeyEvent.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace tervalin::input_agent {

using platform::MediaKeyEvent;
using vantrel::core::VantrelDarwinNotification;

// Turns the press of a volume or brightness key into one of two notifications. The event type and
// the configuration are checked before decoding, so other events cost no more than those checks.
void MediaKeyOSDController::handle(platform::InputEventType type, const platform::InputEvent& event,
                                   const vantrel::core::EffectiveConfig& cfg)
{
    if (type != platform::InputEventType::systemDefined || !cfg.allowsTransforms() || !cfg.tray.osd.enabled)
        return;
    const auto key = MediaKeyEvent::decode(event);
    // An event that decodes to no media key ends here, and so does a release, which would
    // otherwise ask for the display a second time.
    if (!key || !key->isKeyDown())
        return;
    switch (key->keyType) {
    case MediaKeyEvent::soundUp:
    case MediaKeyEvent::soundDown:
    case MediaKeyEvent::mute:
        VantrelDarwinNotification::postTrayVolumeOSDRequested(notify_);
        break;
    case MediaKeyEvent::brightnessUp:
    case MediaKeyEvent::brightnessDown:
        VantrelDarwinNotification::postTrayBrightnessOSDRequested(notify_);
        break;
    default: break;
    }
}

} // namespace tervalin::input_agent
