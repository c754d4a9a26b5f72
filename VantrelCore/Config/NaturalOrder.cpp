// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/NaturalOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>
#include <stdexcept>

namespace vantrel::core {

namespace {

// The configured collator, made once. Comparing with one collator from
// several threads is not promised to be safe, so each thread compares with a
// clone of its own.
const icu::Collator& sharedCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            throw std::runtime_error(std::string("no root collation: ") + u_errorName(status));
        // Secondary strength: base letters and accents count, case does not.
        made->setStrength(icu::Collator::SECONDARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("numeric collation refused: ") + u_errorName(status));
        return made;
    }();
    return *collator;
}

icu::Collator& threadCollator()
{
    thread_local const std::unique_ptr<icu::Collator> collator(sharedCollator().clone());
    return *collator;
}

} // namespace

int naturalCompare(std::string_view lhs, std::string_view rhs)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = threadCollator().compareUTF8(
        icu::StringPiece(lhs.data(), static_cast<std::int32_t>(lhs.size())),
        icu::StringPiece(rhs.data(), static_cast<std::int32_t>(rhs.size())), status);
    if (U_FAILURE(status))
        return lhs.compare(rhs) < 0 ? -1 : (lhs == rhs ? 0 : 1);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

} // namespace vantrel::core
