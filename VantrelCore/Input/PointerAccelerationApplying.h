// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerDevices.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <utility>
#include <vector>

namespace vantrel::core {

// Something that puts the pointer settings of a configuration onto devices.
class PointerAccelerationApplying {
public:
    virtual ~PointerAccelerationApplying() = default;
    virtual void applyPointerAcceleration(const EffectiveConfig& config,
                                          const std::vector<PointerDeviceRecord>& devices) = 0;
};

// Keeps every call instead of touching devices, in call order, so the
// device logic can be driven and checked without hardware.
class RecordingPointerAccelerationApplier final : public PointerAccelerationApplying {
public:
    struct Application {
        EffectiveConfig config;
        std::vector<PointerDeviceRecord> devices;

        bool operator==(const Application&) const = default;
    };

    void applyPointerAcceleration(const EffectiveConfig& config,
                                  const std::vector<PointerDeviceRecord>& devices) override
    {
        applications.push_back({config, devices});
    }

    std::vector<Application> applications;
};

} // namespace vantrel::core
