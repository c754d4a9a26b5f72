// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// One property value of a HID service as the service reports it: a Boolean,
// an integer or a floating-point number, or a text. Integers and floats are
// both numbers; a Boolean is not.
class HIDPropertyValue {
public:
    static HIDPropertyValue boolean(bool value) { return HIDPropertyValue(value); }
    static HIDPropertyValue integer(std::int64_t value) { return HIDPropertyValue(value); }
    static HIDPropertyValue floating(double value) { return HIDPropertyValue(value); }
    static HIDPropertyValue text(std::string value) { return HIDPropertyValue(std::move(value)); }

    bool isNumber() const;
    // Any number as a double.
    std::optional<double> number() const;
    // An integer as it is, a float cut towards zero when it is finite and
    // fits; nothing for a non-number.
    std::optional<std::int64_t> integerValue() const;
    // Nothing unless the value is a text.
    std::optional<std::string> textValue() const;

    // Same kind and same value: integer 1 and float 1.0 differ.
    bool operator==(const HIDPropertyValue&) const = default;

private:
    using Storage = std::variant<bool, std::int64_t, double, std::string>;
    explicit HIDPropertyValue(Storage storage) : storage_(std::move(storage)) {}

    Storage storage_;
};

} // namespace platform
