// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tervalin::app {

// Whether two UTF-8 texts are canonically equivalent: the same text in
// different Unicode normalisation forms (a precomposed "é" and "e" followed
// by a combining accent) is equal, while letter case and white space count.
bool canonicallyEqual(std::string_view lhs, std::string_view rhs);

} // namespace tervalin::app
