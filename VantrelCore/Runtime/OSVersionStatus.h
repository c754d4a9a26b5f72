// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <variant>

namespace vantrel::core {

// How the running operating system relates to the range this build supports,
// with the texts the application shows for it.
class VantrelOSVersionStatus {
public:
    // `current` is "major.minor.patch" in plain decimal, e.g. "14.5.0".
    struct Supported {
        std::string current;
        friend bool operator==(const Supported&, const Supported&) = default;
    };
    // `minimum` is the lowest supported major followed by ".0", e.g. "14.0".
    struct BelowMinimum {
        std::string current;
        std::string minimum;
        friend bool operator==(const BelowMinimum&, const BelowMinimum&) = default;
    };
    struct UnvalidatedFuture {
        std::string current;
        int maximumSupportedMajor = 0;
        friend bool operator==(const UnvalidatedFuture&, const UnvalidatedFuture&) = default;
    };
    using Case = std::variant<Supported, BelowMinimum, UnvalidatedFuture>;

    VantrelOSVersionStatus(Supported value) : case_(std::move(value)) {}
    VantrelOSVersionStatus(BelowMinimum value) : case_(std::move(value)) {}
    VantrelOSVersionStatus(UnvalidatedFuture value) : case_(std::move(value)) {}

    const Case& value() const { return case_; }

    // "Supported", "Unsupported" or "Needs update".
    std::string title() const;
    // One sentence for the user, e.g. "macOS 14.5.0 is supported by this version of Tervalin."
    std::string message() const;
    // Features that lean on undocumented system behaviour run only on a
    // validated version.
    bool allowsFragileFeatures() const { return std::holds_alternative<Supported>(case_); }

    friend bool operator==(const VantrelOSVersionStatus&, const VantrelOSVersionStatus&) = default;

private:
    Case case_;
};

} // namespace vantrel::core
