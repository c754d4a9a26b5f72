// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/HIDPropertyValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

// A table pairs property values of each kind with what every reader should return, and a single
// loop checks them all. An empty optional means that the value cannot be read that way, so a
// boolean is neither number nor text.
struct ValueRow {
    const char* name;
    HIDPropertyValue value;
    std::optional<double> number;
    std::optional<std::int64_t> integer;
    std::optional<std::string> text;
};

TEST(HIDPropertyValue, ReadsEachKindOnlyAsWhatItIs)
{
    // Fractions are cut toward zero, so -2.75 reads as -2. The two huge rows mark the edges of the
    // integer range: -2^63 is the smallest 64-bit integer and fits, while 2^63 is one more than
    // the largest and has no integer value.
    const ValueRow rows[] = {
        {"integer", HIDPropertyValue::integer(1133), 1133.0, 1133, std::nullopt},
        {"flat", HIDPropertyValue::floating(-1.0), -1.0, -1, std::nullopt},
        {"fraction", HIDPropertyValue::floating(2.75), 2.75, 2, std::nullopt},
        {"negative fraction", HIDPropertyValue::floating(-2.75), -2.75, -2, std::nullopt},
        {"smallest integer", HIDPropertyValue::floating(-9223372036854775808.0), -9223372036854775808.0,
         std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"beyond 64 bits", HIDPropertyValue::floating(9223372036854775808.0), 9223372036854775808.0, std::nullopt,
         std::nullopt},
        {"text", HIDPropertyValue::text("USB"), std::nullopt, std::nullopt, "USB"},
        {"boolean", HIDPropertyValue::boolean(true), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value.isNumber(), row.number.has_value());
        EXPECT_EQ(row.value.number(), row.number);
        EXPECT_EQ(row.value.integerValue(), row.integer);
        EXPECT_EQ(row.value.textValue(), row.text);
    }
}

TEST(HIDPropertyValue, NotANumberIsANumberWithoutIntegerValue)
{
    // Kept out of the table because NaN is unequal even to itself, so comparing with an expected
    // number would fail.
    const auto value = HIDPropertyValue::floating(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(value.isNumber());
    EXPECT_TRUE(std::isnan(*value.number()));
    EXPECT_EQ(value.integerValue(), std::nullopt);
}

} // namespace
} // namespace platform
