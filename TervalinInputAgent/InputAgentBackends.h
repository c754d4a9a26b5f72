// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/WindowAgentLine.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Desktop/DisplayReconfiguration.h"
#include "Platform/Desktop/FocusedWindowClass.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/WakeNotices.h"
#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/HID/HIDEventSystem.h"
#include "Platform/Input/InputSystem.h"
#include "Platform/Notify/Notify.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "VantrelIPC/AgentIPCEnvironment.h"

#include <memory>

namespace tervalin::input_agent {

// The platform services the agent runs on, chosen once when the process
// starts (see ProcessBackends) or by a test. Everything the agent builds
// reaches the system only through these; they outlive the agent.
struct InputAgentBackends {
    platform::Scheduler& scheduler;
    std::shared_ptr<platform::FileManager> fileManager;
    platform::Notify& notify;
    platform::InputSystem& input;
    platform::Workspace& workspace;
    platform::ProcessTrust& trust;
    platform::Accessibility& accessibility;
    const platform::WindowServerList& windowServer;
    // The pointer devices, and the events after which their settings are
    // applied again.
    platform::HIDEventSystem& hid;
    platform::WakeNotices& wakeNotices;
    platform::DisplayReconfiguration& displays;
    // Where the agents' services live, and the program folder this process
    // runs from.
    vantrel::ipc::AgentIPCEnvironment ipcEnvironment;
    // How the agent's callers reach the window agent, each over a line of its
    // own (normally windowAgentClients(ipcEnvironment)).
    WindowAgentLineFactory windowAgentLines;
    // Who else holds the chords the agent takes; none: not asked.
    platform::KeyChordProbe* chordProbe = nullptr;
    // The focused window's program, for the paste keys; none: not asked.
    const platform::FocusedWindowClass* focusedWindow = nullptr;
};

} // namespace tervalin::input_agent
