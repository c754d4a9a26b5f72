// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentOperation.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vantrel::ipc::testing {

// An agent that serves every operation with a fixed, recognisable answer
// (never a failure value, so a failure seen by a caller is the transport's)
// and records each call with its arguments. Operations named in `held` are
// recorded but never answered while the agent lives.
class ScriptedAgent final : public AgentCommanding {
public:
    struct Received {
        AgentOperation operation;
        std::string arguments; // rendered, see renderArguments
    };

    explicit ScriptedAgent(std::string agentID, std::set<AgentOperation> held = {});

    // Called for each received call, on the connection's thread.
    void setObserver(std::function<void(const Received&)> observer);

    std::vector<Received> received() const;
    bool waitForCalls(std::size_t count, std::chrono::milliseconds deadline) const;

    // The answers, for tests to compare with.
    static std::string pingText() { return "TestAgent OK"; }
    static std::string windowsData() { return R"([{"windowID":1}])"; }
    static std::string pointerDevicesData() { return "[]"; }

    void ping(TextReply reply) override;
    void healthData(DataReply reply) override;
    void applyConfigData(Data data, BoolReply reply) override;
    void setRuntimeKillSwitchEngaged(bool engaged, BoolReply reply) override;
    void currentPointerDevicesData(DataReply reply) override;
    void currentWindowsData(DataReply reply) override;
    void performTaskbarClickData(Data data, BoolReply reply) override;
    void dockMinimizeData(Data data, BoolReply reply) override;
    void reminimizeWindowsData(Data data, BoolReply reply) override;
    void showTaskbarPreviewData(Data data, BoolReply reply) override;
    void hideTaskbarPreview(BoolReply reply) override;
    void closeTaskbarWindowData(Data data, BoolReply reply) override;
    void taskbarAppMenuActionsData(Data data, DataReply reply) override;
    void performTaskbarAppCommandData(Data data, BoolReply reply) override;
    void snapFocusedWindowData(Data data, BoolReply reply) override;
    void showSnapLayouts(BoolReply reply) override;
    void updateSnapPreview(BoolReply reply) override;
    void commitSnapPreview(BoolReply reply) override;
    void showAltTab(bool reverse, BoolReply reply) override;
    void commitAltTab(BoolReply reply) override;
    void cancelAltTab(BoolReply reply) override;
    void postScrollWheel(std::int64_t deltaY, double x, double y, BoolReply reply) override;
    void synthesizePaste(BoolReply reply) override;
    void setWindowAgentAway(bool away, BoolReply reply) override;

private:
    // Records the call; false when its reply is to be held.
    bool record(AgentOperation operation, std::string arguments);
    void answerBool(AgentOperation operation, std::string arguments, BoolReply reply);
    void answerData(AgentOperation operation, std::string arguments, DataReply reply, std::optional<Data> answer);

    const std::string agentID_;
    const std::set<AgentOperation> held_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Received> received_;
    std::vector<std::function<void()>> heldReplies_;
    std::function<void(const Received&)> observer_;
};

// "data:<bytes>", "true"/"false", numbers separated by spaces; "" for none.
std::string renderData(const Data& data);

} // namespace vantrel::ipc::testing
