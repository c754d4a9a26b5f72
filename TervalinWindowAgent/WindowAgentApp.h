// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"
#include "TervalinWindowAgent/WindowAgentController.h"
#include "TervalinWindowAgent/XPC/WindowAgentConfiguration.h"
#include "TervalinWindowAgent/XPC/WindowAgentXPCService.h"

#include "VantrelCore/Notifications/DarwinNotificationObserver.h"
#include "VantrelIPC/AgentXPCListener.h"

#include <memory>
#include <optional>

namespace tervalin::window_agent {

// The window agent: builds every long-lived object once, in a fixed order,
// and keeps it until the process ends; everything it does afterwards hangs
// off its command service and controller. It writes no files, so there is
// nothing to flush when it ends, only work to end before its parts go.
//
// It also shows the desktop's permission requests in its own name when the
// application asks through a notification: Accessibility at most once per
// process (and not while already trusted, which does not use up the one
// prompt), screen capture exactly once per process, even when already
// granted.
class WindowAgentApp : public std::enable_shared_from_this<WindowAgentApp> {
public:
    static std::shared_ptr<WindowAgentApp> create(const WindowAgentBackends& backends);
    WindowAgentApp(const WindowAgentApp&) = delete;
    WindowAgentApp& operator=(const WindowAgentApp&) = delete;

    // The start sequence; once, on the main thread. Throws FileError when
    // there is no place for the configuration at all, and
    // platform::ipc::ListenError when the agent's service cannot be served
    // (another window agent of this user serves it already).
    void start();
    // The first steps of the end, on the main thread once its event loop
    // has returned: no call is taken any more, and the reload and
    // Accessibility queues end (what waits is dropped; an item that runs,
    // an application slow to answer, may finish within `limit`). Whether
    // they did: while an item still runs, the controller and the backends
    // it uses must stay. Then the main queue is shut down and the agent,
    // then the backends, may go.
    bool stop(platform::Duration limit);

    // What start() made (none before).
    const std::shared_ptr<WindowAgentController>& controller() const { return controller_; }
    const std::shared_ptr<WindowAgentConfiguration>& configuration() const { return configuration_; }
    const std::shared_ptr<WindowAgentXPCService>& xpcService() const { return xpcService_; }

private:
    explicit WindowAgentApp(const WindowAgentBackends& backends);

    void observePermissionRequests();
    void handleAccessibilityRequest();
    void handleScreenRecordingRequest();
    void serveCommands();

    const WindowAgentBackends backends_;
    std::optional<vantrel::core::DarwinNotificationObserver> accessibilityRequestObserver_;
    std::optional<vantrel::core::DarwinNotificationObserver> screenRecordingRequestObserver_;
    // Main thread only; they go from false to true once per process.
    bool didPromptAccessibility_ = false;
    bool didPromptScreenRecording_ = false;
    std::shared_ptr<WindowAgentController> controller_;
    std::shared_ptr<WindowAgentConfiguration> configuration_;
    std::shared_ptr<WindowAgentXPCService> xpcService_;
    // Last, so that it goes first: no call reaches the service while the
    // parts it reaches are taken apart.
    std::unique_ptr<vantrel::ipc::AgentXPCListener> xpcListener_;
};

} // namespace tervalin::window_agent
