// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/TaskbarClickRequest.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelIPC/AgentCommanding.h"

#include <chrono>
#include <memory>

#include <sys/types.h>

namespace tervalin::window_agent {

class WindowAgentController;

// Minimising for other processes: a Dock click that the input agent passes
// on (the application's focused window, or all of its windows), and the
// application's request to keep certain windows of an application minimised
// for 3 s while it restores them on its own.
class DockMinimizer {
public:
    static constexpr std::chrono::seconds reminimizeSpan{3};
    static constexpr std::chrono::milliseconds reminimizeInterval{200};

    explicit DockMinimizer(WindowAgentController& controller) : controller_(controller) {}

    // Inside the "DockMinimize" action: true when a window was minimised.
    bool dockMinimize(const vantrel::core::TaskbarClickRequest& request);
    // The application's focused window, or every window of it that is not
    // minimised yet; true when one was minimised now.
    bool minimizeApplicationWindows(pid_t processIdentifier, bool focusedOnly);

    // From any thread. Minimises every window of the application whose title
    // is wanted at once and then every 0.2 s, straight on the Accessibility
    // queue between actions, until 3 s have passed; then answers whether
    // every wanted title was minimised by some attempt. Answers NO as soon
    // as Windows mode goes off; YES at once for no titles.
    void reminimizeWindows(const vantrel::core::ReminimizeWindowsRequest& request, vantrel::ipc::BoolReply reply);

private:
    struct Reminimize;
    bool minimizeShownWindows(pid_t processIdentifier);
    void reminimizeAttempt(const std::shared_ptr<Reminimize>& state);

    WindowAgentController& controller_;
};

} // namespace tervalin::window_agent
