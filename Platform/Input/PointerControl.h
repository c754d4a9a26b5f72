// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"

#include <cstdint>
#include <optional>

namespace platform {

// The pointer as a program moves it and scrolls with it, in global display
// coordinates (origin top left of the main display, y downwards). Every
// member may be called from any thread.
class PointerControl {
public:
    virtual ~PointerControl() = default;

    // Where the pointer is now; nothing when the desktop cannot tell.
    virtual std::optional<InputPoint> location() const = 0;
    // The mouse buttons the user holds down now, one bit each: bit 0 the
    // left (primary) button, bit 1 the right one, the higher bits the others;
    // 0 when none is held.
    virtual std::uint32_t pressedMouseButtons() const = 0;
    // Puts the pointer there at once. False when the desktop refused.
    virtual bool warp(InputPoint point) = 0;
    // One scroll of `pixels` on the vertical axis where the pointer is,
    // signed as the desktop's own scroll events are, entering the input
    // stream as a device's would. False when the event could not be made or
    // posted.
    virtual bool postScrollWheel(std::int32_t pixels) = 0;

    // On desktops that scroll in whole wheel clicks (X11), a posted scroll
    // of this many pixels is one click.
    static constexpr std::int32_t wheelClickPixels = 10;
};

} // namespace platform
