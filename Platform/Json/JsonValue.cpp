// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonValue.h"

#include <cmath>
#include <limits>

namespace platform::json {

namespace {

// Implements the JSON value as a variant whose alternatives stand in the order of Kind, so the
// variant's index is the kind. Unsigned input is sorted on construction: what fits int64 is stored
// signed, and the unsigned kind is left for larger values. Equality and exactInteger() rely on
// that split, since the two integer kinds then never hold the same number. The as-accessors throw
// TypeError on a kind mismatch, while find() and exactInteger() answer it with an empty result.
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();

// Exact comparison of an integer with a double: only a double with no fraction
// that lies inside the integer's range can equal it.
bool equalsExactly(std::int64_t integer, double floating)
{
    // The cast below is undefined for NaN, infinity and values out of range, so those must be
    // turned away first.
    if (!std::isfinite(floating) || std::trunc(floating) != floating)
        return false;
    // The bounds are -2^63, which int64 can hold, and 2^63, which it cannot, hence `<` on one side
    // and `>=` on the other. INT64_MAX has no exact double and would round up to 2^63.
    if (floating < -9223372036854775808.0 || floating >= 9223372036854775808.0)
        return false;
    return static_cast<std::int64_t>(floating) == integer;
}

bool equalsExactly(std::uint64_t integer, double floating)
{
    if (!std::isfinite(floating) || std::trunc(floating) != floating)
        return false;
    if (floating < 0.0 || floating >= 18446744073709551616.0)
        return false;
    return static_cast<std::uint64_t>(floating) == integer;
}

} // namespace

// 5 is stored as a signed integer and so has the same kind as Value(5); 9223372036854775808, one
// past INT64_MAX, stays unsigned.
Value::Value(unsigned long value)
{
    if (value <= static_cast<unsigned long>(int64Max))
        storage_ = static_cast<std::int64_t>(value);
    else
        storage_ = static_cast<std::uint64_t>(value);
}

Value::Value(unsigned long long value)
{
    if (value <= static_cast<unsigned long long>(int64Max))
        storage_ = static_cast<std::int64_t>(value);
    else
        storage_ = static_cast<std::uint64_t>(value);
}

// A copy duplicates the whole subtree, so pointers that find() gave for the original do not lead
// into the copy.
Value::Value(const Value& other) = default;
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

bool Value::isNumber() const
{
    auto k = kind();
    return k == Kind::integer || k == Kind::unsignedInteger || k == Kind::floating;
}

bool Value::asBool() const
{
    if (auto* value = std::get_if<bool>(&storage_))
        return *value;
    throw TypeError("JSON value is not a boolean");
}

// Integers beyond 2^53 may be rounded: 9007199254740993 comes back as 9007199254740992.
double Value::asDouble() const
{
    switch (kind()) {
    case Kind::integer: return static_cast<double>(std::get<std::int64_t>(storage_));
    case Kind::unsignedInteger: return static_cast<double>(std::get<std::uint64_t>(storage_));
    case Kind::floating: return std::get<double>(storage_);
    default: throw TypeError("JSON value is not a number");
    }
}

std::int64_t Value::asInteger() const
{
    if (auto* value = std::get_if<std::int64_t>(&storage_))
        return *value;
    throw TypeError("JSON value is not a signed integer");
}

std::uint64_t Value::asUnsignedInteger() const
{
    if (auto* value = std::get_if<std::uint64_t>(&storage_))
        return *value;
    throw TypeError("JSON value is not an unsigned integer");
}

const std::string& Value::asString() const
{
    if (auto* value = std::get_if<std::string>(&storage_))
        return *value;
    throw TypeError("JSON value is not a string");
}

const Array& Value::asArray() const
{
    if (auto* value = std::get_if<Array>(&storage_))
        return *value;
    throw TypeError("JSON value is not an array");
}

Array& Value::asArray()
{
    if (auto* value = std::get_if<Array>(&storage_))
        return *value;
    throw TypeError("JSON value is not an array");
}

const Object& Value::asObject() const
{
    if (auto* value = std::get_if<Object>(&storage_))
        return *value;
    throw TypeError("JSON value is not an object");
}

Object& Value::asObject()
{
    if (auto* value = std::get_if<Object>(&storage_))
        return *value;
    throw TypeError("JSON value is not an object");
}

std::optional<std::int64_t> Value::exactInteger() const
{
    switch (kind()) {
    case Kind::integer: return std::get<std::int64_t>(storage_);
    case Kind::floating: {
        double floating = std::get<double>(storage_);
        if (!std::isfinite(floating) || std::trunc(floating) != floating)
            return std::nullopt;
        if (floating < -9223372036854775808.0 || floating >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(floating);
    }
    // Unsigned integers end here too, being above the int64 range by construction.
    default: return std::nullopt;
    }
}

const Value* Value::find(std::string_view key) const
{
    auto* object = std::get_if<Object>(&storage_);
    if (!object)
        return nullptr;
    // The map's transparent comparison takes the string_view directly, without building a
    // std::string. The pointer returned leads into the map and is good only while that member
    // exists.
    auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

bool operator==(const Value& lhs, const Value& rhs)
{
    using Kind = Value::Kind;
    if (lhs.isNumber() && rhs.isNumber()) {
        auto lk = lhs.kind();
        auto rk = rhs.kind();
        // Same kind: the variant compares the doubles with ==, so NaN equals nothing.
        if (lk == rk)
            return lhs.storage_ == rhs.storage_;
        // Swapping puts the integer on the left. The kinds are known to differ here, so the
        // swapped call cannot swap again.
        if (lk == Kind::floating)
            return rhs == lhs;
        if (rk == Kind::floating) {
            double floating = std::get<double>(rhs.storage_);
            return lk == Kind::integer ? equalsExactly(std::get<std::int64_t>(lhs.storage_), floating)
                                       : equalsExactly(std::get<std::uint64_t>(lhs.storage_), floating);
        }
        // One signed, one unsigned beyond the signed range: never equal.
        return false;
    }
    // Differing kinds are unequal here. Arrays and objects compare their members through this same
    // operator, so [1] equals [1.0].
    return lhs.storage_ == rhs.storage_;
}

} // namespace platform::json
