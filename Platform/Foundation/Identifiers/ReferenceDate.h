// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

namespace platform {

// Dates stored as numbers count seconds since 2001-01-01T00:00:00Z, the
// reference date of the file formats we share (e.g. a cut set's createdAt).

double secondsSinceReferenceDate(WallTime time);

// The inverse, to the nearest nanosecond. Throws std::out_of_range for a
// non-finite number or one beyond about 250 years from the reference date,
// which the wall clock cannot represent.
WallTime wallTimeFromReferenceSeconds(double seconds);

} // namespace platform
