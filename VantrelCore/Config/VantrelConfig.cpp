// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/VantrelConfig.h"

#include "VantrelCore/Config/ConfigNormalization.h"

#include <algorithm>

namespace vantrel::core {

// Implements the parts of the configuration record that need code: an exact key lookup, a
// recommended preset that starts from the defaults and replaces the pointer section, and a
// normalisation that changes a copy and leaves the original alone.
bool isKnownTopLevelKey(std::string_view key)
{
    return std::find(knownTopLevelKeys.begin(), knownTopLevelKeys.end(), key) != knownTopLevelKeys.end();
}

VantrelConfig VantrelConfig::recommendedWindowsMode()
{
    VantrelConfig config;
    config.windowsMode = true;
    config.recommendedProfileApplied = true;
    config.pointer = PointerConfig::recommendedDefaults();
    return config;
}

VantrelConfig VantrelConfig::normalized() const
{
    VantrelConfig copy = *this;
    normalizeConfig(copy);
    return copy;
}

} // namespace vantrel::core
