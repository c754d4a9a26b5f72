// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tervalin::settings {

// Whether `text` contains `part`, both lower-cased under the user's locale;
// a substring test that may start and end inside words. Invalid UTF-8 is
// read with replacement characters.
bool localizedCaseInsensitiveContains(std::string_view text, std::string_view part);

// `text` with its first character in upper case (locale-aware), the rest
// as it was.
std::string capitalizedFirst(std::string_view text);

} // namespace tervalin::settings
