// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardSearch.h"

#include "Tervalin/Clipboard/ClipboardTextIndex.h"

#include "Platform/Foundation/Text/CaseFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>

namespace tervalin::app {

// Searches the history by plain byte matching on folded text. The query is trimmed and folded
// once, then looked for in each text item's folded form, taken from its index or made on the spot.
// Query and texts must go through this same function, or equal letters would stop matching.
std::string foldedForSearch(std::string_view text)
{
    icu::UnicodeString value = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Folding comes before composing because it can leave a text uncomposed. "E" with a combining
    // acute folds to "e" with the accent, then composes to the same "é" that a precomposed "É"
    // gives.
    value.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If ICU fails, the text stays folded but uncomposed, so the search goes on and only mixed
    // Unicode forms may miss each other.
    if (U_SUCCESS(status)) {
        icu::UnicodeString composed = nfc->normalize(value, status);
        if (U_SUCCESS(status))
            value = std::move(composed);
    }
    std::string folded;
    value.toUTF8String(folded);
    return folded;
}

std::vector<ClipboardItem> filteredItems(const std::vector<ClipboardItem>& items, std::string_view query)
{
    const std::string_view trimmed = platform::trimWhiteSpace(query);
    if (trimmed.empty())
        return items;
    // UTF-8 is self-synchronising: a byte match of a folded query within a
    // folded text begins and ends at characters.
    const std::string sought = foldedForSearch(trimmed);
    std::vector<ClipboardItem> result;
    for (const auto& item : items) {
        const std::string* text = item.text();
        if (!text)
            continue;
        const bool found = item.textIndex ? item.textIndex->folded.find(sought) != std::string::npos
                                          : foldedForSearch(*text).find(sought) != std::string::npos;
        if (found)
            result.push_back(item);
    }
    return result;
}

} // namespace tervalin::app
