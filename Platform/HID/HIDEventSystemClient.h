// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDService.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A connection to the HID event system, through which its services are
// listed. Every member may be called from any thread.
class HIDEventSystemClient {
public:
    virtual ~HIDEventSystemClient() = default;

    // Every service the system has now, pointer devices or not, in the
    // system's own order. Nothing when the system could not list them.
    virtual std::optional<std::vector<std::shared_ptr<HIDService>>> services() const = 0;
};

} // namespace platform
