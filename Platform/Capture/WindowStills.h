// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

// A still of one window as it is drawn now, at its full size with the
// window manager's frame around it, also where other windows (our own
// overlays among them) cover it. The window is named by the number the
// window list gives it, so a window that has closed since gives no still
// rather than a picture of whatever took its place. Synchronous; main
// thread.
class WindowStills {
public:
    using Still = std::variant<CapturedImage, std::string>;

    virtual ~WindowStills() = default;

    // The window's pixels, or why there are none (gone, not drawn, no way to
    // read windows on this display).
    virtual Still capture(std::uint32_t windowID) = 0;
};

} // namespace platform
