// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/EffectiveKeyboardProfile.h"

#include "VantrelCore/Input/KeyboardRemapProfile.h"

namespace vantrel::core {

// The rules live once, in the allocation-free form the event tap uses.
EffectiveKeyboardProfile resolveKeyboardProfile(const KeyboardConfig& config,
                                                const std::optional<std::string>& frontmostBundleID)
{
    return resolveKeyboardRemapProfile(config, frontmostBundleID).toEffectiveProfile();
}

} // namespace vantrel::core
