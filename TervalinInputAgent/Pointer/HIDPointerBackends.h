// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayReconfiguration.h"
#include "Platform/Desktop/WakeNotices.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/HID/HIDEventSystem.h"

#include <memory>

namespace tervalin::input_agent {

// The platform services the pointer controller stands on; they outlive it.
struct HIDPointerBackends {
    platform::Scheduler& scheduler;
    platform::HIDEventSystem& hid;
    platform::WakeNotices& wakeNotices;
    platform::DisplayReconfiguration& displays;
    std::shared_ptr<platform::FileManager> fileManager;
};

} // namespace tervalin::input_agent
