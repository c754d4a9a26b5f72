// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Text/CaseFolding.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace platform {

namespace {

// Stateless helpers over UTF-8 bytes. Folding and validation first look for a byte of 0x80 or
// above and skip ICU when there is none; otherwise folding goes through UTF-16, while validation,
// like trimming, steps through the bytes one code point at a time.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string foldCase(std::string_view text)
{
    // Most names are plain ASCII, where folding is lowering: no conversion
    // to UTF-16 and back for them.
    if (isAscii(text)) {
        std::string folded(text);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    std::string folded;
    // toUTF8String appends to its target, so folded has to start out empty.
    unicode.toUTF8String(folded);
    return folded;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
bool isValidUtf8(std::string_view text)
{
    if (isAscii(text))
        return true;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 character = 0;
        // Moves offset past the sequence it read and makes character negative when that sequence
        // is ill-formed.
        U8_NEXT(bytes, offset, length, character);
        if (character < 0)
            return false;
    }
    return true;
}
#pragma GCC diagnostic pop

std::size_t characterCount(std::string_view text)
{
    // Continuation bytes look like 10xxxxxx, so counting the other bytes counts code points: "é"
    // is C3 A9, and only C3 passes, giving 1.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// ICU's UTF-8 macros cast in the C way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
std::string_view trimWhiteSpace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t start = 0;
    while (start < length) {
        // Reads ahead on a copy; start moves only once the character proves to be white space, so
        // the first other character or ill-formed byte stays in the result.
        std::int32_t next = start;
        UChar32 character = 0;
        U8_NEXT(bytes, next, length, character);
        if (character < 0 || !u_isUWhiteSpace(character))
            break;
        start = next;
    }
    std::int32_t end = length;
    while (end > start) {
        std::int32_t previous = end;
        UChar32 character = 0;
        // Bounded by start, so the backward pass cannot cross what the first loop removed.
        U8_PREV(bytes, start, previous, character);
        if (character < 0 || !u_isUWhiteSpace(character))
            break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}
#pragma GCC diagnostic pop

} // namespace platform
