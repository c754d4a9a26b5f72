// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonValue.h"

#include "tests/Platform/Json/JsonPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform::json {
namespace {

// Pins down how a JSON value holds and compares numbers, whether they were given as signed
// integers, unsigned integers or doubles. Equality goes by the exact number and not by the form,
// and the conversion to a signed 64-bit integer gives a result only when nothing is lost.
TEST(JsonValue, NumbersCompareByValueAcrossForms)
{
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(0), Value(-0.0));
    EXPECT_NE(Value(1), Value(1.5));
    EXPECT_EQ(Value(std::uint64_t{18446744073709549568u}), Value(18446744073709549568.0));
    // The integer is 2^64 - 1 and would round up to 2^64 as a double, so converting it before
    // comparing would make the two equal.
    EXPECT_NE(Value(std::numeric_limits<std::uint64_t>::max()), Value(18446744073709551616.0));
    EXPECT_NE(Value(std::numeric_limits<std::int64_t>::max()), Value(9223372036854775808.0));
    EXPECT_EQ(Value(std::int64_t{9007199254740992}), Value(9007199254740992.0));
    EXPECT_NE(Value(std::int64_t{9007199254740993}), Value(9007199254740992.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
}

TEST(JsonValue, NanEqualsNothingNotEvenItself)
{
    Value nan = std::nan("");
    EXPECT_NE(nan, nan);
    // The NaN rule has to carry through containers.
    EXPECT_NE(Value(Array{nan}), Value(Array{nan}));
}

TEST(JsonValue, UnsignedConstructionKeepsSignedKindWhileItFits)
{
    EXPECT_EQ(Value(std::uint64_t{5}).kind(), Value::Kind::integer);
    EXPECT_EQ(Value(std::uint64_t{9223372036854775808u}).kind(), Value::Kind::unsignedInteger);
    EXPECT_EQ(Value(std::uint64_t{9223372036854775808u}).asUnsignedInteger(), 9223372036854775808u);
    EXPECT_THROW(Value(1.0).asInteger(), TypeError);
}

TEST(JsonValue, ExactIntegerAcceptsIntegralDoublesInRangeOnly)
{
    EXPECT_EQ(Value(3.0).exactInteger(), 3);
    // -2^63 is the smallest signed value, while +2^63 is one past the largest, so the range is
    // closed below and open above.
    EXPECT_EQ(Value(-9223372036854775808.0).exactInteger(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Value(9223372036854775808.0).exactInteger(), std::nullopt);
    EXPECT_EQ(Value(2.5).exactInteger(), std::nullopt);
    EXPECT_EQ(Value(std::uint64_t{9223372036854775808u}).exactInteger(), std::nullopt);
    EXPECT_EQ(Value("3").exactInteger(), std::nullopt);
}

} // namespace
} // namespace platform::json
