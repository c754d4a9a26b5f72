// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/InputConfigRuntime.h"

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Notify/Notify.h"

#include <functional>
#include <memory>

namespace tervalin::input_agent {

// The agent's reaction to every change of its kill switch: the state goes to
// runtime-pause.json, the runtime-pause notification is posted (the
// application and the window agent read the file again on it) and the window
// agent is told. All of it runs on the runtime's pause-persistence queue, so
// the writes of this process never overlap and follow the order of the
// changes.
class KillSwitchPersistence : public std::enable_shared_from_this<KillSwitchPersistence> {
public:
    // Sends the state to the window agent and ignores the reply.
    using WindowAgentMessage = std::function<void(bool engaged)>;

    static constexpr platform::Duration retryDelay = platform::seconds(5.0);

    // Without a window-agent message only the file and the notification
    // carry the state.
    static std::shared_ptr<KillSwitchPersistence> create(std::shared_ptr<InputConfigRuntime> runtime,
                                                         std::shared_ptr<platform::FileManager> fileManager,
                                                         platform::Notify& notify,
                                                         WindowAgentMessage tellWindowAgent);

    // The runtime's kill-switch callback: hands the state to the
    // pause-persistence queue and does no work itself.
    void announce(bool engaged);

    // On the pause-persistence queue. A state the runtime no longer holds has
    // been superseded, and the newer change brings its own call. A failed
    // write is logged and tried again 5 s later for as long as the state
    // holds; the notification and the message go out on every attempt, since
    // the switch is already in force in this process.
    void setRuntimePaused(bool engaged);

private:
    KillSwitchPersistence(std::shared_ptr<InputConfigRuntime> runtime,
                          std::shared_ptr<platform::FileManager> fileManager, platform::Notify& notify,
                          WindowAgentMessage tellWindowAgent);

    const std::shared_ptr<InputConfigRuntime> runtime_;
    const std::shared_ptr<platform::FileManager> fileManager_;
    platform::Notify& notify_;
    const WindowAgentMessage tellWindowAgent_;
};

} // namespace tervalin::input_agent
