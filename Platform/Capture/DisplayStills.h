// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <string>
#include <variant>

namespace platform {

// An area of the whole desktop in device pixels, origin at the top left of
// the root window (the space X11 and Qt's screen geometries share; every X11
// display has one pixel per point).
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelArea&) const = default;
};

// Still pictures of the screen as it is now: one area of the desktop (a
// monitor, usually), optionally with the pointer drawn in at its place.
// Whatever is on screen is in the picture: a caller that wants its own
// panels left out hides them first. Synchronous and quick; main thread.
class DisplayStills {
public:
    using Still = std::variant<CapturedImage, std::string>;

    virtual ~DisplayStills() = default;

    // The pixels of `area`, opaque, or why there are none (no display, an
    // area outside the screen).
    virtual Still capture(const PixelArea& area, bool showsCursor) = 0;
};

} // namespace platform
