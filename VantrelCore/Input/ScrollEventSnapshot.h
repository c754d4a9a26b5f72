// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerDevices.h"

#include "Platform/Input/InputEvent.h"

#include <cstdint>

namespace vantrel::core {

// The scroll-wheel fields of one event, in the order in which they are read
// and written back: the line deltas (event fields 11 and 12), the pixel
// deltas (96, 97), the 16.16 fixed-point deltas (93, 94) and whether the
// scrolling is continuous (88, non-zero for trackpad-like scrolling).
// Vertical is axis 1, horizontal axis 2.
struct ScrollEventSnapshot {
    std::int64_t verticalDelta = 0;
    std::int64_t horizontalDelta = 0;
    std::int64_t pointVerticalDelta = 0;
    std::int64_t pointHorizontalDelta = 0;
    std::int64_t fixedPointVerticalDelta = 0;
    std::int64_t fixedPointHorizontalDelta = 0;
    bool isContinuous = false;

    // A scroll event carries no device identity; continuous scrolling is
    // taken to come from a trackpad, stepped scrolling from a wheel mouse.
    DeviceClass deviceClass() const { return isContinuous ? DeviceClass::trackpad : DeviceClass::mouse; }

    bool operator==(const ScrollEventSnapshot&) const = default;
};

// The seven fields of a scroll-wheel event; continuous when field 88 is not 0.
ScrollEventSnapshot scrollEventSnapshot(const platform::InputEvent& event);

// Writes all seven fields in the order of the snapshot (88 as 1 or 0).
void applyScrollEventSnapshot(platform::InputEvent& event, const ScrollEventSnapshot& snapshot);

} // namespace vantrel::core
