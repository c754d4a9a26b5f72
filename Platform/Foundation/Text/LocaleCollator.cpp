// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Text/LocaleCollator.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <string_view>

namespace platform {

struct LocaleCollator::Impl {
    std::unique_ptr<icu::Collator> collator;
};

LocaleCollator::LocaleCollator() : impl_(std::make_unique<Impl>())
{
    auto& collator_ = impl_->collator;
    UErrorCode status = U_ZERO_ERROR;
    // The C and POSIX locales order as bytes do, capitals first: for a list
    // of names the root order is the one a user expects there.
    const icu::Locale& wanted = icu::Locale::getDefault();
    const bool posix = std::string_view(wanted.getVariant()) == "POSIX";
    collator_.reset(icu::Collator::createInstance(posix ? icu::Locale::getRoot() : wanted, status));
    if (U_FAILURE(status) || !collator_) {
        status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    // Secondary strength: letters and accents count, case does not.
    if (collator_)
        collator_->setStrength(icu::Collator::SECONDARY);
}

LocaleCollator::~LocaleCollator() = default;

int LocaleCollator::compare(std::string_view lhs, std::string_view rhs) const
{
    const auto& collator_ = impl_->collator;
    UErrorCode status = U_ZERO_ERROR;
    if (!collator_)
        return lhs.compare(rhs);
    const UCollationResult result =
        collator_->compareUTF8(icu::StringPiece(lhs.data(), static_cast<std::int32_t>(lhs.size())),
                               icu::StringPiece(rhs.data(), static_cast<std::int32_t>(rhs.size())), status);
    if (U_FAILURE(status))
        return lhs.compare(rhs);
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

} // namespace platform
