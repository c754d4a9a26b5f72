// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/Connection.h"
#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentOperation.h"

#include <memory>

namespace vantrel::ipc {

// An agent seen through one connection: each operation becomes a call, and
// every call is answered exactly once, on the connection's reply queue: with
// the agent's answer, or with the operation's failure value (false, no data,
// no text) when the call could not be made or the connection ended first. A
// null text from the agent arrives as the empty text. An answer of the wrong
// kind is a broken agent: the connection is closed and the caller gets the
// failure value.
class RemoteAgent final : public AgentCommanding {
public:
    explicit RemoteAgent(std::shared_ptr<platform::ipc::Connection> connection);

    bool isClosed() const { return connection_->isClosed(); }
    void close() { connection_->close(); }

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
    void callBool(AgentOperation operation, std::vector<platform::ipc::WireValue> arguments, BoolReply reply);
    void callData(AgentOperation operation, std::vector<platform::ipc::WireValue> arguments, DataReply reply);

    std::shared_ptr<platform::ipc::Connection> connection_;
};

} // namespace vantrel::ipc
