// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/SystemSettings/SystemSetting.h"

#include <string>
#include <utility>
#include <variant>

namespace platform {

struct SystemSettingError {
    enum class Kind {
        notAvailable, // this desktop has no such setting
        refused,      // the setting exists but could not be read or changed
    };
    Kind kind = Kind::notAvailable;
    // A whole sentence for the user, fit for the application's error text.
    std::string message{};

    friend bool operator==(const SystemSettingError&, const SystemSettingError&) = default;
};

// A value read from a desktop setting, or why there is none.
template <typename T>
class SystemSettingResult {
public:
    SystemSettingResult(T value) : content_(std::move(value)) {}
    SystemSettingResult(SystemSettingError error) : content_(std::move(error)) {}

    bool ok() const noexcept { return std::holds_alternative<T>(content_); }
    explicit operator bool() const noexcept { return ok(); }
    // Throws std::bad_variant_access when the result holds an error.
    const T& value() const { return std::get<T>(content_); }
    const SystemSettingError& error() const { return std::get<SystemSettingError>(content_); }
    // The value, or `fallback` for any error.
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    friend bool operator==(const SystemSettingResult&, const SystemSettingResult&) = default;

private:
    std::variant<T, SystemSettingError> content_;
};

// A change that was made, or why it was not.
struct SystemSettingDone {
    friend bool operator==(const SystemSettingDone&, const SystemSettingDone&) = default;
};
using SystemSettingOutcome = SystemSettingResult<SystemSettingDone>;

inline SystemSettingError notAvailable(SystemSetting setting)
{
    return {SystemSettingError::Kind::notAvailable, notAvailableMessage(setting)};
}
inline SystemSettingError refused(SystemSetting setting, std::string_view why)
{
    return {SystemSettingError::Kind::refused, refusedMessage(setting, why)};
}

} // namespace platform
