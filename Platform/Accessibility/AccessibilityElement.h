// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace platform {

// A handle on one element of the desktop's Accessibility tree: the
// system-wide element, an application, or a window, control or text inside
// one. Handles are cheap to copy, and copies share what was set on the
// handle (its messaging timeout); two handles obtained separately for the
// same element compare equal but keep their own settings. A handle outlives
// its element: queries on it then report AccessibilityError::invalidElement.
class AccessibilityElement {
public:
    // What a backend keeps for one handle. Only the backend that made it
    // looks inside.
    class Reference {
    public:
        virtual ~Reference() = default;
        virtual bool refersToSameElement(const Reference& other) const = 0;
    };

    // Throws std::invalid_argument for a null reference.
    explicit AccessibilityElement(std::shared_ptr<Reference> reference);

    const std::shared_ptr<Reference>& reference() const noexcept { return reference_; }

    // The same element, however the two handles were obtained.
    friend bool operator==(const AccessibilityElement& a, const AccessibilityElement& b)
    {
        return a.reference_ == b.reference_ || a.reference_->refersToSameElement(*b.reference_);
    }

private:
    std::shared_ptr<Reference> reference_;
};

} // namespace platform
