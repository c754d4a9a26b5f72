// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The internet date-time form in UTC with whole seconds,
// "2026-12-12T13:48:26Z". A fraction of a second is dropped (rounded toward
// the past), so a time and its text name the same second.
std::string iso8601UTC(WallTime time);

// Reads exactly the form iso8601UTC writes: four-digit year, two-digit month,
// day, hour, minute and second, an upper-case 'T' and 'Z'. Empty for anything
// else, including impossible dates (2023-02-29) and out-of-range fields.
std::optional<WallTime> parseISO8601UTC(std::string_view text);

} // namespace platform
