// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::input_settings {

// Scroll speed and pointer sensitivity are stored as multipliers from 0.25
// to 4.0 and shown as levels 1 to 10. The two maps are deliberately not
// inverse on stored values: a stored 1.0 shows as level 3, while level 3
// stores 13/12.
inline constexpr int minimumPointerLevel = 1;
inline constexpr int maximumPointerLevel = 10;

// The level a multiplier shows as; anything at or below 0.25 is level 1,
// anything above 4.0 level 10. A value that is not a number shows as the
// default multiplier would.
int pointerLevel(double multiplier);
// The multiplier a level stores, the level rounded to the nearest whole
// number (halves away from zero) and kept within 1...10.
double pointerMultiplier(double level);

} // namespace tervalin::input_settings
