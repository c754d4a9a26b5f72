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
std::vector<ClipboardItem> filteredItems(const std::vector<ClipboardItem>& items, std::string_view query);

} // namespace tervalin::app
