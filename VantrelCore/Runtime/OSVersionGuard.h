// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Runtime/OSVersionStatus.h"

namespace vantrel::core {

// An operating system version as the platform reports it.
struct OperatingSystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

// The range of major versions a build supports (from the minimum) and has
// been validated on (up to the maximum).
struct VantrelOSVersionGuard {
    int minimumMajorVersion = 0;
    int maximumSupportedMajorVersion = 0;

    // The range of the delivered build.
    static const VantrelOSVersionGuard production;

    // Only the major version decides; minor and patch are shown, never judged.
    VantrelOSVersionStatus status(const OperatingSystemVersion& version) const;

    friend bool operator==(const VantrelOSVersionGuard&, const VantrelOSVersionGuard&) = default;
};

inline const VantrelOSVersionGuard VantrelOSVersionGuard::production{14, 27};

} // namespace vantrel::core
