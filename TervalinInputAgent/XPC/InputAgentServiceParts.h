// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/InputAgentBackends.h"
#include "TervalinInputAgent/XPC/TakenChordsWatch.h"

#include "Platform/Desktop/FocusedWindowClass.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputSystem.h"
#include "VantrelCore/Config/PointerDevices.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Input/EventSourceStatus.h"
#include "VantrelCore/Runtime/BuildVersion.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::input_agent {

class EventSourceSupervisor;
class HIDPointerController;
class InputConfigRuntime;

// What the agent's command service reaches of the rest of the agent, and no
// more. Every callback may be called from any thread, several at a time.
struct InputAgentServiceParts {
    using DevicesCompletion = std::function<void(std::vector<vantrel::core::PointerDeviceRecord>)>;

    // The configuration runtime: its current kill-switch state (a lock-free
    // read), a pushed configuration, the kill switch as the application
    // sets it (true when the switch now has the wanted state), and whether
    // the window agent is away, as the application finds it (`followed`
    // runs, on another thread, once the keys held back follow it) and as it
    // was last told (a lock-free read).
    std::function<bool()> killSwitchEngaged;
    std::function<void(const vantrel::core::VantrelConfig&)> applyConfig;
    std::function<bool(bool engaged)> setKillSwitchEngaged;
    std::function<void(bool away, std::function<void()> followed)> setWindowAgentAway;
    std::function<bool()> windowAgentAway;
    // The pointer controller's device list; the completion may run later, on
    // another thread.
    std::function<void(DevicesCompletion)> currentPointerDevices;
    // The event tap's last reported status (a lock-free read).
    std::function<vantrel::core::EventSourceStatus()> eventSourceStatus;
    // What the agent last found of the chords of the switcher and the snap
    // keys that another program holds (see TakenChordsWatch); none when it
    // cannot tell. Waits for nothing.
    std::function<std::optional<TakenChordsWatch::Found>()> takenChords = {};
    // The hot keys that a keyboard rule in force also produces, as
    // sentences (see hotKeyConflicts); none: not reported.
    std::function<std::optional<std::vector<std::string>>()> hotKeyConflicts = {};
    // The class names of the focused window, which choose the paste keys;
    // none: not known.
    std::function<std::optional<platform::WindowClassNames>()> focusedWindowClass = {};

    platform::InputSystem& input;
    const platform::ProcessTrust& trust;
    // The clock of the reported uptime.
    platform::Scheduler& scheduler;

    // The version the health record reports: the agent's own.
    vantrel::core::BuildVersion version = vantrel::core::BuildVersion::current();

    // The parts of a running agent. The service keeps them alive. Without
    // `takenChords` the agent does not tell which chords others hold.
    static InputAgentServiceParts of(std::shared_ptr<InputConfigRuntime> runtime,
                                     std::shared_ptr<HIDPointerController> pointerController,
                                     std::shared_ptr<EventSourceSupervisor> supervisor,
                                     const InputAgentBackends& backends,
                                     std::shared_ptr<TakenChordsWatch> takenChords = nullptr);
};

} // namespace tervalin::input_agent
