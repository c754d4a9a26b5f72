// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerConfig.h"
#include "VantrelCore/Config/PointerDevices.h"

#include <string>

namespace tervalin::input_settings {

// What the X server's libinput driver lets the scroll settings of a device
// class do, and, for what it does not, the line that says why. The
// direction is the driver's natural scrolling, which turns both directions
// together; the speed is a touchpad's scroll distance, which a wheel does
// not follow; nothing makes a wheel stepped or smooth.
struct ScrollSupport {
    bool speedApplies = false;
    bool wheelApplies = false;
    // Why a control does nothing; empty where it applies.
    std::string speedNote;
    std::string wheelNote;
    // Set when the settings keep side-to-side scrolling as it comes while
    // turning the vertical direction, which the driver cannot do.
    std::string directionNote;

    bool operator==(const ScrollSupport&) const = default;
};

ScrollSupport scrollSupport(vantrel::core::DeviceClass deviceClass,
                            const vantrel::core::PointerDeviceSettings& settings);

} // namespace tervalin::input_settings
