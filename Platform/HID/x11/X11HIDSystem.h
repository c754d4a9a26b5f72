// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/HID/HIDEventSystem.h"
#include "Platform/HID/x11/X11HIDService.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The X session's input devices as the HID event system: every slave
// device but XTest's, pointers as mice (touchpads when libinput taps for
// them) and keyboards as keyboards, each a service whose pointer motion is
// libinput's (see X11HIDService). Devices come and go with XInput 2's
// hierarchy events. A pointer device without libinput's acceleration
// properties, or without its natural scrolling, is listed and left alone in
// what it lacks, with one log line for each device and lack.
class X11HIDSystem final : public HIDEventSystem {
public:
    // Opens a connection of its own. Throws X11Error when the display does
    // not answer.
    explicit X11HIDSystem(const std::string& displayName);
    ~X11HIDSystem() override;
    X11HIDSystem(const X11HIDSystem&) = delete;
    X11HIDSystem& operator=(const X11HIDSystem&) = delete;

    // Nothing without XInput 2.2.
    std::shared_ptr<HIDEventSystemClient> createClient() override;
    std::unique_ptr<HIDNotificationPort> createNotificationPort(std::shared_ptr<Queue> queue) override;

    // The devices now; the client's services() in this order.
    std::vector<X11HIDDevice> devices() const;
    const std::shared_ptr<X11Connection>& connection() const { return connection_; }
    X11EventPump& pump() { return *pump_; }
    std::uint8_t xinputOpcode() const { return xinputOpcode_; }
    // Logs, once per device and lack, that it is left alone in that:
    // "Pointer device "<name>" has no libinput <lacking>".
    void noteUntouchable(const X11HIDDevice& device, std::string_view lacking);

private:
    const std::shared_ptr<X11Connection> connection_;
    std::uint8_t xinputOpcode_ = 0;
    bool xinput_ = false;
    std::unique_ptr<X11EventPump> pump_;
    const Logger log_;
    std::mutex mutex_;
    std::set<std::pair<std::uint64_t, std::string>> noted_;
};

} // namespace platform
