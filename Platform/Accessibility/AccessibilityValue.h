// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/AccessibilityGeometry.h"

#include <string>
#include <variant>
#include <vector>

namespace platform {

// The value of one attribute, of whichever kind the element gives: text
// ("AXRole", "AXTitle", often "AXValue"), a Boolean, a number, a point
// ("AXPosition"), a size ("AXSize"), another element ("AXParent",
// "AXFocusedUIElement", "AXTitleUIElement") or a list of elements
// ("AXChildren"). Readers check the kind they expect; any other kind counts
// as no usable value.
using AccessibilityValue = std::variant<std::string, bool, double, AccessibilityPoint, AccessibilitySize,
                                        AccessibilityElement, std::vector<AccessibilityElement>>;

} // namespace platform
