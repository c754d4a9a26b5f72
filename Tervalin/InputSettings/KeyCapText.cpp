// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyCapText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace tervalin::input_settings {

// Counts user-perceived characters with ICU's root-locale iterator, so the answer does not depend
// on the user's language, and stops at three because more cannot change it. Without an iterator it
// counts code points instead. Empty text counts as short.
bool isShortKeyCapText(std::string_view text)
{
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters)
        return unicode.countChar32() < 3;
    characters->setText(unicode);
    int count = 0;
    for (std::int32_t boundary = characters->next(); boundary != icu::BreakIterator::DONE && count < 3;
         boundary = characters->next())
        ++count;
    return count < 3;
}

} // namespace tervalin::input_settings
