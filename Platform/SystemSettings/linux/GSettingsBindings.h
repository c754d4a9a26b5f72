// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/SystemSettings/SystemSetting.h"

#include <span>
#include <string_view>

namespace platform {

// How a desktop setting's value stands in a GSettings key.
enum class GSettingsMapping {
    boolean,         // "b": the value itself
    invertedBoolean, // "b": the opposite ("dock-fixed" for an autohiding dock)
    darkColorScheme, // enum string: "prefer-dark" is dark; light writes the light value the user had
    seconds,         // "d": seconds; the user's own value or none
};

struct GSettingsBinding {
    std::string_view schema;
    std::string_view key;
    GSettingsMapping mapping;
};

// The GSettings keys that hold `setting` on the desktops we know, the one to
// use first: the first whose schema is installed with that key wins. Empty
// for a setting no Linux desktop keeps in GSettings.
std::span<const GSettingsBinding> gsettingsBindingsFor(SystemSetting setting);

} // namespace platform
