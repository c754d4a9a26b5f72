// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with Unicode's full case folding applied ("Straße" and "STRASSE"
// both become "strasse"), so that two texts that differ only in case compare
// equal byte for byte and one can be searched for inside the other. Bytes
// that are not UTF-8 fold as the replacement character. Any thread.
std::string foldCase(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// The number of characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

// The text without white space and line breaks at either end (Unicode's
// White_Space, so a no-break space counts too).
std::string_view trimWhiteSpace(std::string_view text);

} // namespace platform
