// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Config/KeyboardHotKey.h"
#include "VantrelCore/Config/KeyboardModifiers.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <string>
#include <vector>

namespace vantrel::core {

// `modifierOnly`: a press and release of the trigger modifier by itself;
// `hotKey`: the trigger chord.
enum class LauncherTriggerMode { modifierOnly, hotKey };

template <>
struct CaseNames<LauncherTriggerMode> {
    static constexpr std::array<EnumCase<LauncherTriggerMode>, 2> cases{{
        {LauncherTriggerMode::modifierOnly, "modifierOnly"},
        {LauncherTriggerMode::hotKey, "hotKey"},
    }};
};

// The launcher section ("launcher"). Lenient: a missing or null key takes the
// member initialiser, which is also the default.
struct LauncherConfig {
    LauncherTriggerMode triggerMode = LauncherTriggerMode::modifierOnly;
    KeyboardModifiers triggerModifier = KeyboardModifiers::command();
    // Control-Option-Space.
    KeyboardHotKey triggerHotKey = {49, {6}};
    bool searchApps = true;
    bool searchSettings = true;
    bool searchFiles = true;
    std::vector<std::string> pinned;
    std::vector<std::string> recent;
    bool showRecents = true;

    bool operator==(const LauncherConfig&) const = default;
};

LauncherConfig decodeLauncherConfig(const platform::json::Reader& reader);
platform::json::Value encode(const LauncherConfig& config);

} // namespace vantrel::core
