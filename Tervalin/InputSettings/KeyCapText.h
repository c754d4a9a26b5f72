// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tervalin::input_settings {

// A cap text of fewer than three user-perceived characters ("C", "⌘", "F2")
// gets the large square cap; "Esc", "Ctrl" and "Return" the wide one.
// Counted by grapheme clusters, so a symbol of several bytes is one.
bool isShortKeyCapText(std::string_view text);

} // namespace tervalin::input_settings
