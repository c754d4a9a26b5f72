#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

// A UTF-8 text without its leading and trailing white space and line breaks
// (any Unicode white space).
std::string trimmedText(std::string_view text);

// The items the history panel lists for a search: all of them for a query
// that is blank once trimmed; otherwise, in their order, the text items
// whose text holds the trimmed query, letter case ignored and accents kept
// apart. An image has no text, so a non-blank query hides every image.
std::vector<ClipboardItem> filteredItems(const std::vector<ClipboardItem>& items, std::string_view query);

// Whether `text` holds `query` when letter case is ignored (full Unicode case
// folding; "é" and "e" stay different).
bool containsIgnoringCase(std::string_view text, std::string_view query);

} // namespace tervalin::app
