// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/TextMatching.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>

namespace tervalin::settings {

namespace {

// Searches and capitalises UTF-8 text by way of ICU. Text is converted to UTF-16, changed under
// the default locale's case rules and, for capitalising, converted back.
icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

bool localizedCaseInsensitiveContains(std::string_view text, std::string_view part)
{
    const icu::Locale& locale = icu::Locale::getDefault();
    icu::UnicodeString haystack = unicode(text);
    icu::UnicodeString needle = unicode(part);
    haystack.toLower(locale);
    needle.toLower(locale);
    return haystack.indexOf(needle) >= 0;
}

std::string capitalizedFirst(std::string_view text)
{
    const icu::UnicodeString value = unicode(text);
    if (value.isEmpty())
        return {};
    // Steps by a whole code point, so firstEnd is 2 when the text starts with a surrogate pair and
    // 1 otherwise.
    const std::int32_t firstEnd = value.moveIndex32(0, 1);
    icu::UnicodeString first = value.tempSubStringBetween(0, firstEnd);
    // Upper-casing may lengthen the text ("ß" becomes "SS"), so the first character is handled as
    // a string of its own.
    first.toUpper(icu::Locale::getDefault());
    return utf8(first) + utf8(value.tempSubStringBetween(firstEnd));
}

} // namespace tervalin::settings
