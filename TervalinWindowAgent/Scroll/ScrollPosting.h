// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/PointerControl.h"

#include <cstdint>

namespace tervalin::window_agent {

// One scroll step for the application's scrolling capture: the pointer goes
// to the point (global display coordinates, origin top left) and one scroll
// of `deltaY` pixels, clamped to 32 bits, is posted there. Not gated by
// Windows mode or the kill switch. True only when the scroll was posted:
// false for a point that is not finite, when the pointer could not be moved
// there, or when the event could not be made or posted.
class ScrollPosting {
public:
    explicit ScrollPosting(platform::PointerControl& pointer) : pointer_(pointer) {}

    bool postScrollWheel(std::int64_t deltaY, double x, double y);

private:
    platform::PointerControl& pointer_;
};

} // namespace tervalin::window_agent
