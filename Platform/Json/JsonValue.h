// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::json {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

// A JSON document tree. Numbers keep the form they were read in: integers
// (signed, or unsigned beyond the signed range) stay exact, everything else
// is a double. Object members are kept sorted by key.
class Value {
public:
    enum class Kind { null, boolean, integer, unsignedInteger, floating, string, array, object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : storage_(value) {}
    Value(int value) : storage_(std::int64_t{value}) {}
    Value(long value) : storage_(std::int64_t{value}) {}
    Value(long long value) : storage_(std::int64_t{value}) {}
    Value(unsigned value) : storage_(std::int64_t{value}) {}
    Value(unsigned long value);
    Value(unsigned long long value);
    Value(double value) : storage_(value) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(std::string_view value) : storage_(std::string(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(Object value) : storage_(std::move(value)) {}

    // Copies and moves are defined out of line: inlined into callers, GCC 12
    // reports the variant's move as "may be used uninitialized" (a false
    // positive) wherever a temporary Value is pushed into an Array.
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isNumber() const;
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }

    // Accessors throw TypeError when the kind does not match.
    bool asBool() const;
    double asDouble() const; // any number
    // The stored integer of exactly that kind (no conversion from the other
    // number kinds; exactInteger() converts). Used where the exact form
    // matters, as when writing.
    std::int64_t asInteger() const;          // Kind::integer
    std::uint64_t asUnsignedInteger() const; // Kind::unsignedInteger, always above INT64_MAX
    const std::string& asString() const;
    const Array& asArray() const;
    Array& asArray();
    const Object& asObject() const;
    Object& asObject();

    // The number as an exact 64-bit integer: an integer in range, or a double
    // with no fraction that fits. Anything else (including non-numbers) is empty.
    std::optional<std::int64_t> exactInteger() const;

    // Member lookup on an object; null when absent or when this is no object.
    const Value* find(std::string_view key) const;

    // Numbers compare by value across integer and floating forms (NaN equals
    // nothing); objects by key set and members; arrays element by element.
    friend bool operator==(const Value& lhs, const Value& rhs);

private:
    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> storage_;
};

class TypeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace platform::json
