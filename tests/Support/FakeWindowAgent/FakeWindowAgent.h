// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentOperation.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::ipc::testing {

// The window agent as the input agent sees it: it serves the seven operations
// the input agent sends (Alt-Tab show, commit and cancel, keyboard snap, Snap
// Layouts, Dock-click minimise, kill switch), the configuration the
// application pushes, and ping and health; it refuses everything else, and records every call it receives, refused or not, with
// its argument. Answers are YES unless a test sets otherwise. Usable
// in-process as the object behind a listener, and as a program
// (fake-window-agent) in a test program folder.
class FakeWindowAgent final : public AgentCommanding {
public:
    struct Call {
        AgentOperation operation;
        std::optional<bool> flag; // reverse, engaged
        std::optional<Data> data; // the JSON request

        friend bool operator==(const Call&, const Call&) = default;
    };

    static const std::array<AgentOperation, 8>& servedOperations();

    // The answer of a served operation from now on.
    void setReply(AgentOperation operation, bool reply);
    void setObserver(std::function<void(const Call&)> observer);

    std::vector<Call> calls() const;
    bool waitForCalls(std::size_t count, std::chrono::milliseconds deadline) const;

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

private:
    void record(Call call);
    void serve(Call call, const BoolReply& reply);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Call> calls_;
    std::map<AgentOperation, bool> replies_;
    std::function<void(const Call&)> observer_;
};

// One line per call: the selector, then the argument if any
// ("showAltTabWithReverse:reply: true", "dockMinimizeData:reply: {...}").
std::string describe(const FakeWindowAgent::Call& call);

} // namespace vantrel::ipc::testing
