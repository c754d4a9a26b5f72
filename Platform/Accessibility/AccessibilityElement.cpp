// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/AccessibilityElement.h"

#include <stdexcept>
#include <utility>

namespace platform {

// Makes a handle from a backend's reference and refuses a null one, since comparing handles
// dereferences it without a check.
AccessibilityElement::AccessibilityElement(std::shared_ptr<Reference> reference) : reference_(std::move(reference))
{
    if (!reference_)
        throw std::invalid_argument("an Accessibility element needs a reference");
}

} // namespace platform
