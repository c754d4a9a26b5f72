// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Capture/WindowCapture.h"
#include "Platform/Desktop/ApplicationControl.h"
#include "Platform/Desktop/ApplicationLauncher.h"
#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputSystem.h"
#include "Platform/Input/PointerControl.h"
#include "Platform/Notify/Notify.h"
#include "Platform/Permissions/PermissionServices.h"
#include "Platform/UI/GlobalEventMonitors.h"
#include "VantrelIPC/AgentIPCEnvironment.h"

#include <functional>
#include <memory>

namespace tervalin::window_agent {

// The platform services the window agent runs on, chosen once when the
// process starts (see ProcessBackends) or by a test. Everything the agent
// builds reaches the desktop only through these; they outlive the agent.
struct WindowAgentBackends {
    platform::Scheduler& scheduler;
    std::shared_ptr<platform::FileManager> fileManager;
    platform::Notify& notify;
    // The agent's own grants: Accessibility, and screen capture.
    platform::ProcessTrust& trust;
    platform::PermissionServices& permissions;
    // Other applications' windows and the desktop they live on.
    platform::Accessibility& accessibility;
    const platform::WindowServerList& windowServer;
    platform::Workspace& workspace;
    platform::ApplicationControl& applications;
    platform::ApplicationLauncher& launcher;
    const platform::DisplayList& displays;
    // Synthetic input: key chords for applications' commands, the pointer
    // and scrolling.
    platform::InputSystem& input;
    platform::PointerControl& pointer;
    // Pictures of single windows for the agent's panels.
    platform::WindowCapture& capture;
    // Presses anywhere on the desktop, which close the snap panels.
    platform::GlobalEventMonitors& eventMonitors;
    // How the Accessibility queue gives an application time to catch up (a
    // menu it just opened, a window it just activated): a real sleep, or
    // virtual time in tests.
    std::function<void(platform::Duration)> pause;
    // Where the agents' services live, and the program folder this process
    // runs from.
    vantrel::ipc::AgentIPCEnvironment ipcEnvironment;
};

} // namespace tervalin::window_agent
