// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace tervalin::app {

namespace {

// Decides canonical equivalence from the cheapest test to the dearest: equal bytes, then two ASCII
// texts, then the decomposed forms made by ICU.
bool isASCII(std::string_view text)
{
    for (const char byte : text) {
        // Without the cast, a signed char would never reach 0x80.
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool canonicallyEqual(std::string_view lhs, std::string_view rhs)
{
    if (lhs == rhs)
        return true;
    // ASCII is its own normal form: two different ASCII texts differ.
    if (isASCII(lhs) && isASCII(rhs))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return false;
    const icu::UnicodeString left = nfd->normalize(icu::UnicodeString::fromUTF8(lhs), status);
    const icu::UnicodeString right = nfd->normalize(icu::UnicodeString::fromUTF8(rhs), status);
    // One check covers both calls, since ICU functions do nothing once the status holds a failure.
    return U_SUCCESS(status) && left == right;
}

} // namespace tervalin::app
