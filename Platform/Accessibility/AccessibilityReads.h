// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/Accessibility.h"

#include <optional>
#include <string_view>
#include <variant>

namespace platform {

// An attribute read as the kind the caller expects: nothing when the query
// fails for any reason or the value is of another kind. For callers that
// treat "missing", "mistyped" and "no answer" alike; the others use
// Accessibility::attributeValue and look at the error.
template <typename T>
std::optional<T> readAttribute(Accessibility& accessibility, const AccessibilityElement& element,
                               std::string_view attribute)
{
    auto result = accessibility.attributeValue(element, attribute);
    if (!result)
        return std::nullopt;
    if (auto* value = std::get_if<T>(&result.value()))
        return *value;
    return std::nullopt;
}

// The element's frame from its "AXPosition" (a point) and "AXSize" (a size);
// nothing when either is unreadable or of another kind.
std::optional<AccessibilityFrame> readFrame(Accessibility& accessibility, const AccessibilityElement& element);

} // namespace platform
