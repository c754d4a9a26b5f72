// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace vantrel::core {

// The order a file browser uses for names, in any script: the root
// collation with numeric ordering, letters compared without regard to case
// in every alphabet ("é" and "É" alike, "Mouse 2" before "Mouse 10"), accents
// and other marks still telling names apart. The same for every user, so the
// processes of one session, whatever their locale, sort a list alike.
// Returns a negative number, zero or a positive number. Names that differ only
// in case or in leading zeros compare equal. Bytes that are not UTF-8 compare
// as the replacement character. Safe to call from any thread.
int naturalCompare(std::string_view lhs, std::string_view rhs);

} // namespace vantrel::core
