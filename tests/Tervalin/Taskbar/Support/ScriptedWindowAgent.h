// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentConnection.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelIPC/AgentCommanding.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// A window agent whose answers a test scripts: every answer arrives on the
// main queue `replyDelay` after the call, as the model's line delivers
// them; a hung agent never answers, and an answer still owed when the line
// closes comes back as a failure (false, no data). Records every request it
// gets.
class ScriptedWindowAgent final : public vantrel::ipc::AgentCommanding {
public:
    explicit ScriptedWindowAgent(std::shared_ptr<platform::Queue> replies) : replies_(std::move(replies)) {}

    // The answers; windowsData none: the agent gives no list.
    std::optional<std::string> windowsData = std::string("[]");
    bool clickAnswer = true;
    bool closeAnswer = true;
    bool previewAnswer = true;
    bool commandAnswer = true;
    // By bundle identifier; missing: no data.
    std::map<std::string, std::string> menuActionsData;
    platform::Duration replyDelay{};
    // How long its main thread takes to take settings, when not replyDelay.
    std::optional<platform::Duration> settingsDelay;
    bool hung = false;
    // The health record it gives; none: it gives none.
    std::optional<std::string> healthRecord;
    // Each configuration the application sends is handed here as the agent
    // takes it, just before its yes goes out (the real agent answers once it
    // acts on it): a test changes what the agent lists there.
    std::function<void(const vantrel::core::VantrelConfig&)> takeConfig;

    // What it was asked, in order.
    int windowListRequests = 0;
    std::vector<std::string> clicks;
    std::vector<std::string> closes;
    std::vector<std::string> previews;
    int hides = 0;
    std::vector<std::string> commands;
    std::vector<std::string> menuRequests;

    void ping(vantrel::ipc::TextReply reply) override { answer(std::move(reply), std::optional<std::string>("OK")); }
    void healthData(vantrel::ipc::DataReply reply) override { answer(std::move(reply), healthRecord); }
    void applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void currentWindowsData(vantrel::ipc::DataReply reply) override;
    void performTaskbarClickData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void closeTaskbarWindowData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void showTaskbarPreviewData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void hideTaskbarPreview(vantrel::ipc::BoolReply reply) override;
    void taskbarAppMenuActionsData(vantrel::ipc::Data data, vantrel::ipc::DataReply reply) override;
    void performTaskbarAppCommandData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;

    // The application closed the line.
    void lineClosed() { ++line_; }

private:
    template <typename Reply, typename Value>
    void answer(Reply reply, Value value)
    {
        if (hung)
            return;
        replies_->asyncAfter(replyDelay, [this, line = line_, reply = std::move(reply), value = std::move(value)]() mutable {
            reply(line == line_ ? std::move(value) : Value{});
        });
    }

    std::shared_ptr<platform::Queue> replies_;
    // Which line the application has open: each closing opens another.
    int line_ = 0;
};

// A line to one agent object that counts the connections dropped.
class CountingConnection final : public AgentConnection {
public:
    explicit CountingConnection(std::shared_ptr<vantrel::ipc::AgentCommanding> agent) : agent_(std::move(agent)) {}

    std::shared_ptr<vantrel::ipc::AgentCommanding> connect() override { return agent_; }
    void invalidate() override
    {
        ++invalidations;
        if (closed)
            closed();
    }

    int invalidations = 0;
    // Told of each closing.
    std::function<void()> closed;

private:
    std::shared_ptr<vantrel::ipc::AgentCommanding> agent_;
};

// Another agent object seen through the model's line: its answers, from
// whatever queue they come, are handed to the main queue, and its window
// list requests are counted.
class MainQueueAgent final : public vantrel::ipc::AgentCommanding {
public:
    MainQueueAgent(std::shared_ptr<vantrel::ipc::AgentCommanding> inner, std::shared_ptr<platform::Queue> main)
        : inner_(std::move(inner)), main_(std::move(main))
    {
    }

    int windowListRequests = 0;

    void ping(vantrel::ipc::TextReply reply) override { inner_->ping(onMain(std::move(reply))); }
    void healthData(vantrel::ipc::DataReply reply) override { inner_->healthData(onMain(std::move(reply))); }
    void currentWindowsData(vantrel::ipc::DataReply reply) override
    {
        ++windowListRequests;
        inner_->currentWindowsData(onMain(std::move(reply)));
    }
    void performTaskbarClickData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override
    {
        inner_->performTaskbarClickData(std::move(data), onMain(std::move(reply)));
    }
    void closeTaskbarWindowData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override
    {
        inner_->closeTaskbarWindowData(std::move(data), onMain(std::move(reply)));
    }
    void hideTaskbarPreview(vantrel::ipc::BoolReply reply) override { inner_->hideTaskbarPreview(onMain(std::move(reply))); }
    void taskbarAppMenuActionsData(vantrel::ipc::Data data, vantrel::ipc::DataReply reply) override
    {
        inner_->taskbarAppMenuActionsData(std::move(data), onMain(std::move(reply)));
    }
    void performTaskbarAppCommandData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override
    {
        inner_->performTaskbarAppCommandData(std::move(data), onMain(std::move(reply)));
    }

private:
    template <typename Reply>
    Reply onMain(Reply reply)
    {
        return [main = main_, reply = std::move(reply)](auto value) { main->async([reply, value] { reply(value); }); };
    }

    std::shared_ptr<vantrel::ipc::AgentCommanding> inner_;
    std::shared_ptr<platform::Queue> main_;
};

} // namespace tervalin::app::testing
