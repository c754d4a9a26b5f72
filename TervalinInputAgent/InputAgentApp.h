// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/EventSourceSupervisor.h"
#include "TervalinInputAgent/EventTapSource.h"
#include "TervalinInputAgent/InterceptedKeys.h"
#include "TervalinInputAgent/InputAgentBackends.h"
#include "TervalinInputAgent/InputConfigRuntime.h"
#include "TervalinInputAgent/KillSwitchPersistence.h"
#include "TervalinInputAgent/Pointer/HIDPointerController.h"
#include "TervalinInputAgent/XPC/InputAgentXPCService.h"
#include "TervalinInputAgent/XPC/TakenChordsWatch.h"

#include "VantrelCore/Notifications/DarwinNotificationObserver.h"
#include "VantrelIPC/AgentXPCListener.h"

#include <memory>
#include <optional>

namespace tervalin::input_agent {

// The input agent: builds every long-lived object once, in a fixed order,
// and keeps it for the life of the process. Everything it does afterwards
// happens in callbacks: the tap's handler on the tap thread, notifications
// and timers on the main queue, the configuration runtime's callbacks on
// its queues. Nothing is written at the end: every persistent state is
// written when it changes.
class InputAgentApp : public std::enable_shared_from_this<InputAgentApp> {
public:
    static std::shared_ptr<InputAgentApp> create(const InputAgentBackends& backends);
    ~InputAgentApp();
    InputAgentApp(const InputAgentApp&) = delete;
    InputAgentApp& operator=(const InputAgentApp&) = delete;

    // The start sequence; once, on the main thread. Throws FileError when
    // there is no place for the configuration at all, and
    // platform::ipc::ListenError when the agent's service cannot be served
    // (another agent of this user serves it already).
    void start();
    // The first step of the end, on the main thread once the main loop has
    // returned: no call is taken any more, and no event tapped. The agent's
    // queues end next (the scheduler's), then the agent goes.
    void stop();

    // What the agent's command service reaches: the platform services, and
    // the long-lived objects that start() makes (none before).
    const InputAgentBackends& backends() const { return backends_; }
    const std::shared_ptr<InputConfigRuntime>& configRuntime() const { return configRuntime_; }
    const std::shared_ptr<HIDPointerController>& pointerController() const { return pointerController_; }
    // The event tap's status and the permission requests.
    const std::shared_ptr<EventSourceSupervisor>& eventSourceSupervisor() const { return supervisor_; }

private:
    explicit InputAgentApp(const InputAgentBackends& backends);

    void observePermissionRequests();
    void startConfiguration();
    void makeEventSource();
    void announceKillSwitchChanges();
    void serveCommands();
    void startEventTap();

    const InputAgentBackends backends_;
    std::shared_ptr<EventSourceSupervisor> supervisor_;
    std::optional<vantrel::core::DarwinNotificationObserver> accessibilityRequestObserver_;
    std::optional<vantrel::core::DarwinNotificationObserver> inputMonitoringRequestObserver_;
    std::shared_ptr<InputConfigRuntime> configRuntime_;
    std::shared_ptr<HIDPointerController> pointerController_;
    std::shared_ptr<KillSwitchPersistence> killSwitchPersistence_;
    std::shared_ptr<InterceptedKeysCache> interceptedKeys_ = std::make_shared<InterceptedKeysCache>();
    // Who else holds our chords, as last found; none without a probe.
    std::shared_ptr<TakenChordsWatch> takenChords_;
    std::shared_ptr<EventTapSource> eventSource_;
    std::shared_ptr<InputAgentXPCService> xpcService_;
    // Last, so that it goes first: no call reaches the service while the
    // parts it reaches are taken apart.
    std::unique_ptr<vantrel::ipc::AgentXPCListener> xpcListener_;
};

} // namespace tervalin::input_agent
