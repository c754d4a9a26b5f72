// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDService.h"
#include "VantrelCore/Config/PointerDevices.h"

#include <optional>

namespace tervalin::input_agent {

// Who a HID service is, as a pointer device: a mouse when it serves the mouse
// usage, else a trackpad when it serves the touch-pad usage, else no pointer
// device at all (nothing). Its stableID is "<class>:<vendor>:<product>:<name
// or unknown>" when the device reports both numbers, else
// "<class>:<registry entry>", and for a service the system cannot number a
// fresh UUID instead of the registry entry, so that such a service never
// shares an identity.
std::optional<vantrel::core::PointerDeviceSignature> pointerDeviceSignature(const platform::HIDService& service);

// The device as the agent lists it: its product name, or "Mouse" or
// "Trackpad" when it reports none.
vantrel::core::PointerDeviceRecord pointerDeviceRecord(const vantrel::core::PointerDeviceSignature& signature);

} // namespace tervalin::input_agent
