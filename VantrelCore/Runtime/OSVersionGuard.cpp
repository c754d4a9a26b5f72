// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/OSVersionGuard.h"

#include <string>

namespace vantrel::core {

VantrelOSVersionStatus VantrelOSVersionGuard::status(const OperatingSystemVersion& version) const
{
    std::string current = std::to_string(version.major) + "." + std::to_string(version.minor) + "."
        + std::to_string(version.patch);
    if (version.major < minimumMajorVersion)
        return VantrelOSVersionStatus::BelowMinimum{std::move(current), std::to_string(minimumMajorVersion) + ".0"};
    if (version.major > maximumSupportedMajorVersion)
        return VantrelOSVersionStatus::UnvalidatedFuture{std::move(current), maximumSupportedMajorVersion};
    return VantrelOSVersionStatus::Supported{std::move(current)};
}

} // namespace vantrel::core
