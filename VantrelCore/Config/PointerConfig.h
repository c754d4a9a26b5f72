// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Config/PointerDevices.h"
#include "VantrelCore/Config/SettingBounds.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <map>
#include <string>
#include <vector>

namespace vantrel::core {

// `windows` inverts the deltas the system delivers, `mac` keeps them.
enum class ScrollDirection { windows, mac };

template <>
struct CaseNames<ScrollDirection> {
    static constexpr std::array<EnumCase<ScrollDirection>, 2> cases{{
        {ScrollDirection::windows, "windows"},
        {ScrollDirection::mac, "mac"},
    }};
};

// Scroll speed and pointer sensitivity are multipliers; normalisation keeps
// them in 0.25...4.0 and turns a non-finite one into 1.0.
inline constexpr BoundedDouble pointerMultiplierBounds{1.0, 0.25, 4.0, 1.0};

// Pointer and scroll settings of one device or device class. Strict: all six
// keys are required.
struct PointerDeviceSettings {
    ScrollDirection scrollDirection = ScrollDirection::windows;
    double scrollSpeed = pointerMultiplierBounds.defaultValue;
    bool horizontalScrollReversed = false;
    bool steppedScrolling = false;
    bool flatPointer = false;
    double sensitivity = pointerMultiplierBounds.defaultValue;

    static PointerDeviceSettings mouseDefaults() { return {ScrollDirection::windows, 1.0, true, true, false, 1.0}; }
    static PointerDeviceSettings trackpadDefaults() { return {ScrollDirection::mac, 1.0, false, false, false, 1.0}; }

    PointerDeviceSettings normalized() const;

    bool operator==(const PointerDeviceSettings&) const = default;
};

// Class defaults. Strict: both classes are required.
struct PointerDefaults {
    PointerDeviceSettings mouse = PointerDeviceSettings::mouseDefaults();
    PointerDeviceSettings trackpad = PointerDeviceSettings::trackpadDefaults();

    PointerDeviceSettings& operator[](DeviceClass deviceClass)
    {
        return deviceClass == DeviceClass::trackpad ? trackpad : mouse;
    }
    const PointerDeviceSettings& operator[](DeviceClass deviceClass) const
    {
        return deviceClass == DeviceClass::trackpad ? trackpad : mouse;
    }

    bool operator==(const PointerDefaults&) const = default;
};

// The pointer section ("pointer"). `defaults` is required in a present
// object; the other keys fall back to the member initialisers.
struct PointerConfig {
    PointerDefaults defaults;
    std::map<std::string, PointerDeviceSettings> perDevice;
    std::vector<PointerDeviceRecord> knownDevices;
    bool enabled = true;

    // The pointer section of the recommended profile.
    static PointerConfig recommendedDefaults() { return {}; }

    // The device's own entry when there is one, else its class defaults.
    const PointerDeviceSettings& settings(const PointerDeviceSignature& signature) const;

    bool operator==(const PointerConfig&) const = default;
};

PointerDeviceSettings decodePointerDeviceSettings(const platform::json::Reader& reader);
PointerDefaults decodePointerDefaults(const platform::json::Reader& reader);
PointerConfig decodePointerConfig(const platform::json::Reader& reader);

platform::json::Value encode(const PointerDeviceSettings& settings);
platform::json::Value encode(const PointerDefaults& defaults);
platform::json::Value encode(const PointerConfig& config);

} // namespace vantrel::core
