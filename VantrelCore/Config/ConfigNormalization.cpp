// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/ConfigNormalization.h"

#include <algorithm>
#include <unordered_set>

namespace vantrel::core {

// Brings a decoded record into canonical form in place, with normalizeConfig as the driver.
// Pinned, order and recent lists are rebuilt through stableUniqueIDs, numbers go through their
// bounds, and the keyboard exclusions only gain entries.
std::vector<std::string> stableUniqueIDs(const std::vector<std::string>& ids)
{
    std::vector<std::string> result;
    result.reserve(ids.size());
    // Holds views into the strings of ids, not copies; ids is neither changed nor released while
    // the set lives.
    std::unordered_set<std::string_view> seen;
    for (const auto& id : ids) {
        // insert reports false for a text already seen, so a, b, empty, a comes out as a, b.
        if (!id.empty() && seen.insert(id).second)
            result.push_back(id);
    }
    return result;
}

namespace {

// The user's own entries stay where they are; built-in ones the list lacks
// (those a later release added, say) come after them.
std::vector<std::string> withBuiltInExclusions(std::vector<std::string> exclusions)
{
    // Holds copies, since push_back below may reallocate the list and move the strings that views
    // would point into.
    const std::unordered_set<std::string> present(exclusions.begin(), exclusions.end());
    for (std::string& id : KeyboardConfig::builtInDefaultExclusions()) {
        if (!present.contains(id))
            exclusions.push_back(std::move(id));
    }
    return exclusions;
}

} // namespace

void normalizeConfig(VantrelConfig& config)
{
    PointerConfig& pointer = config.pointer;
    pointer.knownDevices = uniquePointerDevices(pointer.knownDevices);
    // Repeats are already gone here; a stable sort keeps devices that the ordering does not tell
    // apart in their previous sequence.
    std::stable_sort(pointer.knownDevices.begin(), pointer.knownDevices.end(), knownDeviceOrderBefore);
    pointer.defaults.mouse = pointer.defaults.mouse.normalized();
    pointer.defaults.trackpad = pointer.defaults.trackpad.normalized();
    for (auto& [stableID, settings] : pointer.perDevice)
        settings = settings.normalized();

    config.keyboard.defaultExclusions = withBuiltInExclusions(std::move(config.keyboard.defaultExclusions));

    config.taskbar.pinned = stableUniqueIDs(config.taskbar.pinned);
    config.taskbar.order = stableUniqueIDs(config.taskbar.order);
    config.launcher.pinned = stableUniqueIDs(config.launcher.pinned);
    config.launcher.recent = stableUniqueIDs(config.launcher.recent);

    config.taskbar.tintStrength = taskbarTintStrengthBounds.normalize(config.taskbar.tintStrength);
    config.taskbar.tintColor = normalizedColor(config.taskbar.tintColor);
    config.taskbar.tintColor2 = normalizedColor(config.taskbar.tintColor2);
    config.snapping.gap = snappingGapBounds.normalize(config.snapping.gap);
    config.screenshot.jpegQuality = screenshotJpegQualityBounds.normalize(config.screenshot.jpegQuality);
    config.screenshot.captureDelay = screenshotCaptureDelayBounds.normalize(config.screenshot.captureDelay);
}

} // namespace vantrel::core
