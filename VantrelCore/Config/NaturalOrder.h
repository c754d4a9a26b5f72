#pragma once

#include <string_view>

namespace vantrel::core {

// The order a file browser uses for names: letters compared without regard
// to ASCII case, runs of digits compared by their numeric value ("Mouse 2"
// before "Mouse 10"); other bytes compared as unsigned values. Returns a
// negative number, zero or a positive number. Names that differ only in case
// or in leading zeros compare equal.
int naturalCompare(std::string_view lhs, std::string_view rhs);

} // namespace vantrel::core
