// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/TaskbarConfig.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

namespace vantrel::core {

// The Dock section ("dock"). Strict: both keys are required.
struct DockConfig {
    // A click on the frontmost application's Dock icon minimises it.
    bool clickToMinimize = true;
    TaskbarClickBehavior clickBehavior = TaskbarClickBehavior::minimizeFocused;

    bool operator==(const DockConfig&) const = default;
};

DockConfig decodeDockConfig(const platform::json::Reader& reader);
platform::json::Value encode(const DockConfig& config);

} // namespace vantrel::core
