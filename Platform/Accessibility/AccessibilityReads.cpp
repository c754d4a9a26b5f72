// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/AccessibilityReads.h"

#include "Platform/Accessibility/AccessibilityNames.h"

namespace platform {

// Builds a frame from two separate queries, position before size; a failed first read skips the
// second, and an element that changes between them can yield a mix of old and new values.
std::optional<AccessibilityFrame> readFrame(Accessibility& accessibility, const AccessibilityElement& element)
{
    const auto position = readAttribute<AccessibilityPoint>(accessibility, element, AccessibilityAttribute::position);
    if (!position)
        return std::nullopt;
    const auto size = readAttribute<AccessibilitySize>(accessibility, element, AccessibilityAttribute::size);
    if (!size)
        return std::nullopt;
    return AccessibilityFrame{*position, *size};
}

} // namespace platform
