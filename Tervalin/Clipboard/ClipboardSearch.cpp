#include "Tervalin/Clipboard/ClipboardSearch.h"

#include "Platform/Foundation/Text/CaseFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tervalin::app {

namespace {

// Case-folded and composed, so that the same letters typed in either
// Unicode form compare equal while an accent still makes a difference.
icu::UnicodeString folded(std::string_view text)
{
    icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
    value.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return value;
    icu::UnicodeString composed = nfc->normalize(value, status);
    return U_SUCCESS(status) ? composed : value;
}

} // namespace

std::vector<ClipboardItem> filteredItems(const std::vector<ClipboardItem>& items, std::string_view query)
{
    const std::string_view trimmed = platform::trimWhiteSpace(query);
    if (trimmed.empty())
        return items;
    const icu::UnicodeString sought = folded(trimmed);
    std::vector<ClipboardItem> result;
    for (const auto& item : items) {
        const std::string* text = item.text();
        if (text && folded(*text).indexOf(sought) >= 0)
            result.push_back(item);
    }
    return result;
}

} // namespace tervalin::app
