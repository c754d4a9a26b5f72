// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

namespace platform {

// Orders names as the user's language does (ICU's collation of the default
// locale, from LANG and LC_*), without regard to case: "apple" and "Apple"
// are equal, "Zebra" comes after "apple". A collator belongs to the thread
// that uses it: make one per sort.
class LocaleCollator {
public:
    LocaleCollator();
    ~LocaleCollator();
    LocaleCollator(const LocaleCollator&) = delete;
    LocaleCollator& operator=(const LocaleCollator&) = delete;

    // Negative, zero or positive. Bytes that are not UTF-8 compare as the
    // replacement character.
    int compare(std::string_view lhs, std::string_view rhs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
