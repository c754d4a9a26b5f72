// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/ScreenshotHotKeyController.h"

#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <string_view>

namespace tervalin::input_agent {

using platform::InputEventField;
using platform::InputEventType;
using vantrel::core::ScreenshotMode;
using vantrel::core::VantrelDarwinNotification;

namespace {

// Matches key events against the main chord, then the secondary ones, and posts the notification
// name that belongs to the match. A key-up first settles any mark left by its key-down, and only
// then are the chords tried. The chosen name is posted on a fresh key-down alone; repeats and
// key-ups are just consumed.
std::string_view requestOf(ScreenshotMode mode)
{
    switch (mode) {
    case ScreenshotMode::window: return VantrelDarwinNotification::screenshotWindowRequestedName;
    case ScreenshotMode::fullScreen: return VantrelDarwinNotification::screenshotFullScreenRequestedName;
    case ScreenshotMode::scrolling: return VantrelDarwinNotification::screenshotScrollingRequestedName;
    // Leaves the switch for the shared return below, so a value outside the enumerators also
    // yields a valid name.
    case ScreenshotMode::lastRegion: break;
    }
    return VantrelDarwinNotification::screenshotLastRegionRequestedName;
}

} // namespace

bool ScreenshotHotKeyController::handle(InputEventType type, const platform::InputEvent& event,
                                        const vantrel::core::EffectiveConfig& cfg)
{
    if (type != InputEventType::keyDown && type != InputEventType::keyUp)
        return false;
    const std::int64_t keyCode = SuppressedKeyUps::keyCodeOf(event);
    // The modifiers are often let go before the key, so the key-up of a
    // swallowed press no longer matches the chord; it goes all the same.
    const bool owedKeyUp = type == InputEventType::keyUp && suppressedKeyUps_.consume(keyCode);
    std::string_view request = VantrelDarwinNotification::screenshotRequestedName;
    if (!vantrel::core::matchesScreenshotHotKey(event, cfg)) {
        const auto mode = vantrel::core::matchedScreenshotMode(event, cfg);
        // For a key-down owedKeyUp is false, so an unmatched press passes on; an unmatched key-up
        // is consumed only if its mark was set.
        if (!mode)
            return owedKeyUp;
        request = requestOf(*mode);
    }
    if (type == InputEventType::keyDown) {
        // Repeats set the mark again without harm, as a single key-up clears it.
        suppressedKeyUps_.suppress(keyCode);
        if (event.integerValueField(InputEventField::keyboardEventAutorepeat) == 0)
            VantrelDarwinNotification::post(notify_, request);
    }
    return true;
}

} // namespace tervalin::input_agent
