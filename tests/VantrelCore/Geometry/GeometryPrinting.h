// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <ostream>

namespace vantrel::core {

// Readable failure output for frames: "(x, y, width, height)".
inline void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "(" << rect.origin.x << ", " << rect.origin.y << ", " << rect.size.width << ", " << rect.size.height
         << ")";
}

} // namespace vantrel::core
