// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// One value of the application's defaults. It keeps the type it was stored
// with: an integer never reads back as a double, data never as text.
class DefaultsValue {
public:
    enum class Type { boolean, integer, real, string, data, date, dictionary, array };

    using Dictionary = std::map<std::string, DefaultsValue, std::less<>>;
    using Array = std::vector<DefaultsValue>;
    // Raw bytes, a type of their own so they stay apart from text.
    struct Data {
        std::string bytes;
        friend bool operator==(const Data&, const Data&) = default;
    };

    DefaultsValue(bool value) : storage_(value) {}
    DefaultsValue(int value) : storage_(std::int64_t{value}) {}
    DefaultsValue(long value) : storage_(std::int64_t{value}) {}
    DefaultsValue(long long value) : storage_(std::int64_t{value}) {}
    DefaultsValue(double value) : storage_(value) {}
    DefaultsValue(std::string value) : storage_(std::move(value)) {}
    DefaultsValue(std::string_view value) : storage_(std::string(value)) {}
    DefaultsValue(const char* value) : storage_(std::string(value)) {}
    DefaultsValue(Data value) : storage_(std::move(value)) {}
    DefaultsValue(WallTime value) : storage_(value) {}
    DefaultsValue(Dictionary value) : storage_(std::move(value)) {}
    DefaultsValue(Array value) : storage_(std::move(value)) {}

    static DefaultsValue data(std::string bytes) { return DefaultsValue(Data{std::move(bytes)}); }

    Type type() const { return static_cast<Type>(storage_.index()); }

    // The value when it has type T (bool, std::int64_t, double, std::string,
    // Data, WallTime, Dictionary, Array), otherwise null.
    template <typename T>
    const T* get() const
    {
        return std::get_if<T>(&storage_);
    }

    friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;

private:
    // Alternatives in the order of Type.
    std::variant<bool, std::int64_t, double, std::string, Data, WallTime, Dictionary, Array> storage_;
};

} // namespace platform
