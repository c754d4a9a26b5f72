// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/HIDPropertyValue.h"

#include <cmath>

namespace platform {

// Reads a variant through typed getters that return nothing on a mismatch instead of throwing. A
// Boolean is an alternative of its own, so no getter here converts it to a number.
bool HIDPropertyValue::isNumber() const
{
    return std::holds_alternative<std::int64_t>(storage_) || std::holds_alternative<double>(storage_);
}

std::optional<double> HIDPropertyValue::number() const
{
    // Beyond 2^53 in magnitude an integer may be rounded here; integerValue() returns it exactly.
    if (const auto* integer = std::get_if<std::int64_t>(&storage_))
        return static_cast<double>(*integer);
    if (const auto* floating = std::get_if<double>(&storage_))
        return *floating;
    return std::nullopt;
}

std::optional<std::int64_t> HIDPropertyValue::integerValue() const
{
    if (const auto* integer = std::get_if<std::int64_t>(&storage_))
        return *integer;
    if (const auto* floating = std::get_if<double>(&storage_)) {
        // 2^63 is exact as a double: -2^63 fits, +2^63 does not.
        constexpr double limit = 9223372036854775808.0;
        // Checked before the cast, since converting an out-of-range double is undefined behaviour:
        // -2.7 gives -2, 1e19 and NaN give nothing.
        if (std::isfinite(*floating) && *floating >= -limit && *floating < limit)
            return static_cast<std::int64_t>(*floating);
    }
    return std::nullopt;
}

std::optional<std::string> HIDPropertyValue::textValue() const
{
    if (const auto* text = std::get_if<std::string>(&storage_))
        return *text;
    return std::nullopt;
}

} // namespace platform
