// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerConfig.h"
#include "VantrelCore/Config/PointerDevices.h"

#include <utility>
#include <vector>

namespace vantrel::core {

// Something that lists the pointer devices connected now.
class PointerDeviceProviding {
public:
    virtual ~PointerDeviceProviding() = default;
    virtual std::vector<PointerDeviceRecord> currentPointerDevices() const = 0;
};

// A fixed device list, to drive the device logic with known data.
class StaticPointerDeviceProvider final : public PointerDeviceProviding {
public:
    explicit StaticPointerDeviceProvider(std::vector<PointerDeviceRecord> fixedDevices)
        : devices(std::move(fixedDevices))
    {
    }

    std::vector<PointerDeviceRecord> currentPointerDevices() const override { return devices; }

    std::vector<PointerDeviceRecord> devices;
};

// The section with the connected devices merged into its known devices: a
// connected record replaces a stored one of the same stableID (so a renamed
// device shows its current name), a stored device that is not connected
// stays, and the list is kept in known-device order. Nothing else changes.
PointerConfig pointerConfigMergingKnownDevices(const std::vector<PointerDeviceRecord>& connected,
                                               PointerConfig config);

// The provider's devices merged with the section's known devices in the same
// way, as a list in known-device order.
std::vector<PointerDeviceRecord> resolvedPointerDevices(const PointerDeviceProviding& provider,
                                                        const PointerConfig& config);

} // namespace vantrel::core
