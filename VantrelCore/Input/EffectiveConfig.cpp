// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/EffectiveConfig.h"

#include <utility>

namespace vantrel::core {

// Builds the run-time configuration from a normalised copy, whose sections are moved into the
// result, so the caller's configuration stays untouched.
EffectiveConfig EffectiveConfig::fromConfig(const VantrelConfig& config, bool killSwitchEngaged,
                                            std::optional<std::string> frontmostBundleID)
{
    VantrelConfig normalized = config.normalized();
    // Designated initialisers must follow the order of the fields. windowAgentAway and shortcuts
    // are not named and take their defaults, so a holder that rebuilds this value has to set
    // windowAgentAway again when the agent is away.
    return EffectiveConfig{
        .windowsMode = normalized.windowsMode,
        .killSwitchEngaged = killSwitchEngaged,
        .pointer = std::move(normalized.pointer),
        .keyboard = std::move(normalized.keyboard),
        .altTab = std::move(normalized.altTab),
        .taskbar = std::move(normalized.taskbar),
        .dock = std::move(normalized.dock),
        .snapping = std::move(normalized.snapping),
        .launcher = std::move(normalized.launcher),
        .tray = std::move(normalized.tray),
        .finder = std::move(normalized.finder),
        .appearance = std::move(normalized.appearance),
        .screenshot = std::move(normalized.screenshot),
        .clipboard = std::move(normalized.clipboard),
        .frontmostBundleID = std::move(frontmostBundleID),
    };
}

} // namespace vantrel::core
