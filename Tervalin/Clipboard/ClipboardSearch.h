// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

// The items the history panel lists for a search: all of them for a query
// that is blank once trimmed; otherwise, in their order, the text items
// whose text holds the trimmed query, letter case ignored and accents kept
// apart. An image has no text, so a non-blank query hides every image.
// Each item's folded text comes from its text index when it has one.
std::vector<ClipboardItem> filteredItems(const std::vector<ClipboardItem>& items, std::string_view query);

// A UTF-8 text case-folded and composed, so that the same letters typed in
// either Unicode form compare equal while an accent still makes a
// difference; a query is found in a text when its folded form is a part of
// the text's.
std::string foldedForSearch(std::string_view text);

} // namespace tervalin::app
