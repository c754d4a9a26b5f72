// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/EventSourceSupervisor.h"
#include "TervalinInputAgent/InputConfigRuntime.h"
#include "TervalinInputAgent/Pointer/HIDPointerController.h"
#include "TervalinInputAgent/XPC/InputAgentServiceParts.h"
#include "TervalinInputAgent/XPC/InputAgentXPCService.h"
#include "tests/TervalinInputAgent/AgentTestSupport.h"
#include "tests/TervalinInputAgent/Pointer/PointerTestWorld.h"

#include "VantrelCore/Store/FileConfigStore.h"

#include <memory>

namespace tervalin::input_agent::testing {

// The parts of the agent that its command service reaches, real and wired
// as the agent wires them, on the simulated session and virtual time: the
// configuration runtime (its initial load done, so the kill switch is
// released), a pointer controller over simulated HID devices (not started),
// and the event-source supervisor that keeps the tap's status.
struct ServiceTestWorld {
    AgentWorld agent;
    std::shared_ptr<InputConfigRuntime> runtime;
    std::shared_ptr<HIDPointerController> pointer;
    std::shared_ptr<EventSourceSupervisor> supervisor;

    ServiceTestWorld()
    {
        runtime = InputConfigRuntime::create(
            std::make_shared<vantrel::core::FileConfigStore>(agent.configURL(), agent.fileManager), agent.backends());
        agent.scheduler.runUntilIdle();
        pointer = HIDPointerController::create(runtime->snapshot().load(),
                                               {agent.scheduler, agent.hid, agent.wakeNotices, agent.displays, agent.fileManager});
        supervisor = EventSourceSupervisor::create(*agent.trust, agent.scheduler);
    }

    InputAgentServiceParts parts() { return InputAgentServiceParts::of(runtime, pointer, supervisor, agent.backends()); }
    std::shared_ptr<InputAgentXPCService> makeService() { return std::make_shared<InputAgentXPCService>(parts()); }

    void reportStatus(const vantrel::core::EventSourceStatus& status)
    {
        supervisor->publishEventSourceStatus(status);
        agent.scheduler.runUntilIdle();
    }
};

} // namespace tervalin::input_agent::testing
