// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Scroll/ScrollPosting.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tervalin::window_agent {

// Posts the scroll only once the warp has succeeded, so a failed move scrolls nothing elsewhere.
bool ScrollPosting::postScrollWheel(std::int64_t deltaY, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    if (!pointer_.warp({x, y}))
        return false;
    // Narrowing without the clamp could flip the direction: 3000000000 would wrap to -1294967296,
    // where the clamp gives 2147483647.
    const auto pixels = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        deltaY, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    return pointer_.postScrollWheel(pixels);
}

} // namespace tervalin::window_agent
