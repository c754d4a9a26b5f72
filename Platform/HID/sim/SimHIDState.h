// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/sim/SimObserverList.h"
#include "Platform/HID/sim/SimHIDDevice.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Everything a simulated HID system knows, shared by the system and the
// clients, services and ports it made, which may outlive it.
struct SimHIDState {
    struct Device {
        SimHIDDevice description;
        bool attached = true;
        std::set<std::string, std::less<>> refusedWrites;
    };

    mutable std::mutex mutex;
    std::map<SimHIDDeviceID, Device> devices; // in attachment order
    SimHIDDeviceID nextDevice = 1;
    std::vector<SimHIDWrite> writes;

    bool clientCreationFails = false;
    bool serviceListingFails = false;
    bool notificationPortFails = false;
    int firstMatchStatus = 0;
    int terminatedStatus = 0;

    SimObserverList<> firstMatch;
    SimObserverList<> terminated;
};

} // namespace platform
