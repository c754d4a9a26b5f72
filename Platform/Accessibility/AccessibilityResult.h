// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityError.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace platform {

// The answer to one Accessibility query: a value, or the error that took its
// place. Never holds AccessibilityError::success as an error.
template <typename T>
class AccessibilityResult {
public:
    AccessibilityResult(T value) : content_(std::move(value)) {}
    AccessibilityResult(AccessibilityError error) : content_(error)
    {
        if (error == AccessibilityError::success)
            throw std::invalid_argument("an Accessibility result without a value needs an error");
    }

    bool ok() const noexcept { return std::holds_alternative<T>(content_); }
    explicit operator bool() const noexcept { return ok(); }

    // AccessibilityError::success when the result holds a value.
    AccessibilityError error() const noexcept
    {
        const auto* error = std::get_if<AccessibilityError>(&content_);
        return error ? *error : AccessibilityError::success;
    }

    // Throws std::bad_variant_access when the result holds an error.
    const T& value() const& { return std::get<T>(content_); }
    T&& value() && { return std::get<T>(std::move(content_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    // The value, or nothing for every error alike.
    std::optional<T> optional() const&
    {
        if (const auto* value = std::get_if<T>(&content_))
            return *value;
        return std::nullopt;
    }

    bool operator==(const AccessibilityResult&) const = default;

private:
    std::variant<T, AccessibilityError> content_;
};

} // namespace platform
