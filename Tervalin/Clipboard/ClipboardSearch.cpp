#include "Tervalin/Clipboard/ClipboardSearch.h"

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

std::string trimmedText(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // From the first character that is not white space to the end of the
    // last one.
    std::int32_t begin = -1;
    std::int32_t end = 0;
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 character = 0;
        U8_NEXT(bytes, offset, length, character);
        if (character < 0 || !u_isUWhiteSpace(character)) {
            if (begin < 0)
                begin = start;
            end = offset;
        }
    }
    if (begin < 0)
        return {};
    return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

bool containsIgnoringCase(std::string_view text, std::string_view query)
{
    if (query.empty())
        return true;
    return folded(text).indexOf(folded(query)) >= 0;
}

std::vector<ClipboardItem> filteredItems(const std::vector<ClipboardItem>& items, std::string_view query)
{
    const std::string trimmed = trimmedText(query);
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
