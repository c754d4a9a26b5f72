// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentConnection.h"
#include "Tervalin/App/AgentTable.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Launch/sim/SimLaunchControl.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// One agent's service in the simulated session. It answers only while the
// simulated launcher runs the agent and it is not hung: a stopped agent
// answers every call with the failure value, as a line to a missing service
// does; a hung one never answers. Answers arrive on the reply queue, after
// `replyDelay`, never on the caller's stack.
class SimAgentService final : public vantrel::ipc::AgentCommanding {
public:
    SimAgentService(platform::SimLaunchControl& launch, AgentEntry entry, std::shared_ptr<platform::Queue> replies);

    // The record a health probe gets; the agent's identity and the current
    // protocol unless changed. The input agent's adds the word it was last
    // told of the window agent, unless it refuses such words.
    vantrel::ipc::VantrelAgentHealth health;
    platform::Duration replyDelay{};
    // The reply to the pointer-device query (input agent only).
    std::optional<std::string> pointerDevicesData;

    // Whether the agent answers NO to a configuration it is sent.
    bool refusesConfigs = false;

    // Whether the switcher has windows to show (window agent only).
    bool altTabHasWindows = true;

    // How long the input agent's keys take to follow what it is told of the
    // window agent: it answers that it follows only then.
    platform::Duration windowAgentAwayDelay{};
    // An input agent of a build that knows no such word: its record has
    // none, and it refuses the call, as an unknown call is refused.
    bool refusesWindowAgentAway = false;

    std::vector<std::string> appliedConfigs;
    std::vector<bool> killSwitchStates;
    // What the application said of the window agent, in order (input agent
    // only).
    std::vector<bool> windowAgentAwayStates;
    // Called as the input agent hears it, so that a test can look at what
    // else holds at that moment.
    std::function<void(bool away)> heardWindowAgentAway;
    std::vector<std::string> reminimizeRequests;
    int healthRequests = 0;
    // The switcher and scroll requests in the order they came, as
    // "showAltTab", "showAltTab reverse", "cancelAltTab", "commitAltTab",
    // "postScrollWheel <deltaY> at <x>,<y>".
    std::vector<std::string> switcherCalls;

    void ping(vantrel::ipc::TextReply reply) override;
    void healthData(vantrel::ipc::DataReply reply) override;
    void applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply) override;
    void setWindowAgentAway(bool away, vantrel::ipc::BoolReply reply) override;
    void currentPointerDevicesData(vantrel::ipc::DataReply reply) override;
    void reminimizeWindowsData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply) override;
    void showAltTab(bool reverse, vantrel::ipc::BoolReply reply) override;
    void commitAltTab(vantrel::ipc::BoolReply reply) override;
    void cancelAltTab(vantrel::ipc::BoolReply reply) override;
    void postScrollWheel(std::int64_t deltaY, double x, double y, vantrel::ipc::BoolReply reply) override;

private:
    bool answering() const;
    // After `replyDelay`, and `later` on top of it.
    template <typename Reply, typename Value>
    void answer(Reply reply, Value value, Value failure, platform::Duration later = {});

    platform::SimLaunchControl& launch_;
    AgentEntry entry_;
    bool windowAgentAway_ = false;
    std::shared_ptr<platform::Queue> replies_;
};

// The model's line to a simulated agent; counts the connections it dropped.
class SimAgentConnection final : public AgentConnection {
public:
    explicit SimAgentConnection(std::shared_ptr<SimAgentService> service) : service_(std::move(service)) {}

    std::shared_ptr<vantrel::ipc::AgentCommanding> connect() override { return service_; }
    void invalidate() override { ++(*invalidations_); }

    std::shared_ptr<int> invalidations_ = std::make_shared<int>(0);

private:
    std::shared_ptr<SimAgentService> service_;
};

// Both agents of the simulated session with their launcher, described as
// the agent table describes them.
struct SimAgents {
    explicit SimAgents(std::shared_ptr<platform::Queue> replies);

    platform::SimLaunchControl launch;
    std::shared_ptr<SimAgentService> input;
    std::shared_ptr<SimAgentService> window;
    std::shared_ptr<int> inputInvalidations = std::make_shared<int>(0);
    std::shared_ptr<int> windowInvalidations = std::make_shared<int>(0);

    AgentConnectionFactory connections();
    // Registered, loaded and running, as after an earlier launch.
    void startBoth();
};

} // namespace tervalin::app::testing
