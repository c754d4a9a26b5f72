// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A new random (version 4) UUID in its canonical text form: 36 characters,
// upper-case hexadecimal digits in groups of 8-4-4-4-12 joined by hyphens,
// e.g. "3F2504E0-4F89-41D3-9A0C-0305E82C3301". The bits come from the
// kernel's random source; throws std::system_error if it is unavailable.
std::string makeUuid();

// True for the form makeUuid() produces (any version): exactly 36
// characters, hyphens at positions 8, 13, 18 and 23, upper-case hexadecimal
// digits everywhere else.
bool isCanonicalUuid(std::string_view text);

} // namespace platform
