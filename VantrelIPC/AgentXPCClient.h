// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentIPCEnvironment.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantrel::ipc {

class RemoteAgent;

// One caller's line to one agent. It connects on the first call, holds that
// connection while it lives, forgets it when it ends, and the next call
// connects again; nothing is retried and nothing times out here (callers put
// their own deadline on a reply and call invalidate() when it passes).
//
// The agent must be the genuine program: the input agent's service must be
// served by the input agent, any other service by the window agent; the
// check is made before anything is sent.
//
// Every wrapper answers exactly once, on `replyQueue`, never on the caller's
// thread: with the agent's answer, or with the failure value (false, no data,
// no text, no record) when the agent could not be reached, was not genuine,
// or the connection ended before it answered.
class AgentXPCClient {
public:
    // Throws std::invalid_argument for a service name that cannot name a
    // socket in the runtime directory.
    AgentXPCClient(std::string machServiceName, std::shared_ptr<platform::Queue> replyQueue,
                   AgentIPCEnvironment environment);
    // Takes the environment of this process (AgentIPCEnvironment::current(),
    // which throws platform::RuntimeDirectoryError for an unusable runtime
    // directory).
    AgentXPCClient(std::string machServiceName, std::shared_ptr<platform::Queue> replyQueue);
    ~AgentXPCClient();
    AgentXPCClient(const AgentXPCClient&) = delete;
    AgentXPCClient& operator=(const AgentXPCClient&) = delete;

    const std::string& machServiceName() const { return machServiceName_; }

    // The live connection's view of the agent, connecting first when there
    // is none. Operations without a wrapper (applyConfigData,
    // currentPointerDevicesData, setWindowAgentAway) are called through it.
    std::shared_ptr<AgentCommanding> connect();

    // Ends the current connection, if any; the next call connects again.
    void invalidate();

    void ping(std::function<void(std::optional<std::string>)> reply);
    void health(std::function<void(std::optional<VantrelAgentHealth>)> reply);
    void setRuntimeKillSwitchEngaged(bool engaged, BoolReply reply);
    void currentWindowsData(DataReply reply);
    void performTaskbarClickData(Data data, BoolReply reply);
    void dockMinimizeData(Data data, BoolReply reply);
    void reminimizeWindowsData(Data data, BoolReply reply);
    void showTaskbarPreviewData(Data data, BoolReply reply);
    void hideTaskbarPreview(BoolReply reply);
    void closeTaskbarWindowData(Data data, BoolReply reply);
    void performTaskbarAppCommandData(Data data, BoolReply reply);
    void taskbarAppMenuActionsData(Data data, DataReply reply);
    void snapFocusedWindowData(Data data, BoolReply reply);
    void showSnapLayouts(BoolReply reply);
    void updateSnapPreview(BoolReply reply);
    void commitSnapPreview(BoolReply reply);
    void showAltTab(bool reverse, BoolReply reply);
    void commitAltTab(BoolReply reply);
    void cancelAltTab(BoolReply reply);
    void postScrollWheel(std::int64_t deltaY, double x, double y, BoolReply reply);
    void synthesizePaste(BoolReply reply);

    // The identifier of the program that must serve `machServiceName`.
    static std::string requiredPeer(std::string_view machServiceName);

private:
    std::shared_ptr<RemoteAgent> makeConnection();

    struct Lifecycle;
    const std::string machServiceName_;
    const std::shared_ptr<platform::Queue> replyQueue_;
    const AgentIPCEnvironment environment_;
    const std::filesystem::path socketPath_;
    const std::shared_ptr<Lifecycle> lifecycle_;
};

} // namespace vantrel::ipc
