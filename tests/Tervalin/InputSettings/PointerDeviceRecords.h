// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerDevices.h"

#include <optional>
#include <string>

namespace tervalin::input_settings::testing {

// A known pointer device as the input agent would report it.
inline vantrel::core::PointerDeviceRecord knownDevice(std::string id, std::string name,
                                                      vantrel::core::DeviceClass deviceClass,
                                                      std::optional<std::string> transport = std::nullopt)
{
    vantrel::core::PointerDeviceRecord record;
    // The string parameters are taken by value and not used again, so they are moved into the
    // record.
    record.signature.stableID = std::move(id);
    record.signature.deviceClass = deviceClass;
    // Left out, the transport stays nullopt and the chip of a mouse reads "Mouse"; with "USB" it
    // reads "Usb mouse".
    record.signature.transport = std::move(transport);
    record.displayName = std::move(name);
    return record;
}

} // namespace tervalin::input_settings::testing
