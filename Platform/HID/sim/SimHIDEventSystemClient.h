// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDEventSystemClient.h"
#include "Platform/HID/sim/SimHIDState.h"

#include <memory>

namespace platform {

// Lists the simulated devices attached at the time of asking, in the order
// they were attached.
class SimHIDEventSystemClient final : public HIDEventSystemClient {
public:
    explicit SimHIDEventSystemClient(std::shared_ptr<SimHIDState> state);

    std::optional<std::vector<std::shared_ptr<HIDService>>> services() const override;

private:
    const std::shared_ptr<SimHIDState> state_;
};

} // namespace platform
