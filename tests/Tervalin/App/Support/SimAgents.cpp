// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimAgents.h"

#include "VantrelIPC/ServiceNames.h"

#include <sstream>

namespace tervalin::app::testing {

// Stands in for the two agents, so that tests can see what the application asks of them and choose
// how they respond. A call reaches a SimAgentService through a connection from
// SimAgents::connections(), is noted in the service's public records, and goes through answer(),
// which posts the reply to the queue both services share. Whether an agent answers is asked of the
// simulated launcher at each call, so a test stops or hangs an agent there and not in the service.
SimAgentService::SimAgentService(platform::SimLaunchControl& launch, AgentEntry entry,
                                 std::shared_ptr<platform::Queue> replies)
    : launch_(launch), entry_(entry), replies_(std::move(replies))
{
    health.agentID = std::string(entry.key);
    health.protocolVersion = vantrel::ipc::VantrelAgentProtocolVersion::current;
    health.appVersion = "1.0.0";
    health.build = "1.0.0";
    health.processID = 4242;
    health.configSchemaVersion = 7;
}

bool SimAgentService::answering() const { return launch_.isAnswering(entry_.label); }

template <typename Reply, typename Value>
void SimAgentService::answer(Reply reply, Value value, Value failure, platform::Duration later)
{
    // Running but not answering means hung: the reply is dropped without being called. A stopped
    // agent goes on to the failure value below.
    if (launch_.isRunning(entry_.label) && !answering())
        return;
    // The result is settled now, not when the delay ends, so an agent stopped in between still
    // delivers the answer it had. The task holds the reply and the result but not the service.
    replies_->asyncAfter(replyDelay + later, [reply = std::move(reply), result = answering() ? value : failure]() mutable {
        reply(std::move(result));
    });
}

void SimAgentService::ping(vantrel::ipc::TextReply reply)
{
    answer(std::move(reply), std::optional<std::string>("OK"), std::optional<std::string>());
}

void SimAgentService::healthData(vantrel::ipc::DataReply reply)
{
    // Counted even when the agent is stopped or hung, so a test can see probes that got no answer.
    ++healthRequests;
    // A copy, so that the word on the window agent never gets into the record the test set up.
    auto record = health;
    if (entry_.key == inputAgentEntry.key && !refusesWindowAgentAway)
        record.windowAgentAway = windowAgentAway_;
    answer(std::move(reply), std::optional<std::string>(vantrel::ipc::encodeAgentHealthData(record)),
           std::optional<std::string>());
}

void SimAgentService::applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    // A refused configuration is not recorded, and its reply is the same false a stopped agent
    // gives.
    if (answering() && !refusesConfigs)
        appliedConfigs.push_back(data);
    answer(std::move(reply), !refusesConfigs, false);
}

void SimAgentService::setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply)
{
    if (answering())
        killSwitchStates.push_back(engaged);
    answer(std::move(reply), true, false);
}

void SimAgentService::setWindowAgentAway(bool away, vantrel::ipc::BoolReply reply)
{
    if (answering() && !refusesWindowAgentAway) {
        windowAgentAwayStates.push_back(away);
        // Set before the callback runs, so a health request made from inside it already reports
        // the new state.
        windowAgentAway_ = away;
        if (heardWindowAgentAway)
            heardWindowAgentAway(away);
    }
    // The state has changed by now; the answer alone waits. With a replyDelay of 10 ms and a
    // windowAgentAwayDelay of 50 ms it comes after 60 ms.
    answer(std::move(reply), !refusesWindowAgentAway, false, windowAgentAwayDelay);
}

void SimAgentService::currentPointerDevicesData(vantrel::ipc::DataReply reply)
{
    answer(std::move(reply), pointerDevicesData, std::optional<std::string>());
}

void SimAgentService::reminimizeWindowsData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    reminimizeRequests.push_back(std::move(data));
    answer(std::move(reply), true, false);
}

void SimAgentService::showAltTab(bool reverse, vantrel::ipc::BoolReply reply)
{
    // Recorded even when there are no windows to show; altTabHasWindows affects the reply alone.
    if (answering())
        switcherCalls.push_back(reverse ? "showAltTab reverse" : "showAltTab");
    answer(std::move(reply), altTabHasWindows, false);
}

void SimAgentService::commitAltTab(vantrel::ipc::BoolReply reply)
{
    if (answering())
        switcherCalls.emplace_back("commitAltTab");
    answer(std::move(reply), true, false);
}

void SimAgentService::cancelAltTab(vantrel::ipc::BoolReply reply)
{
    if (answering())
        switcherCalls.emplace_back("cancelAltTab");
    answer(std::move(reply), true, false);
}

void SimAgentService::postScrollWheel(std::int64_t deltaY, double x, double y, vantrel::ipc::BoolReply reply)
{
    if (answering()) {
        std::ostringstream call;
        // For example, -3 at 10.5 and 20 gives "postScrollWheel -3 at 10.5,20".
        call << "postScrollWheel " << deltaY << " at " << x << "," << y;
        switcherCalls.push_back(call.str());
    }
    answer(std::move(reply), true, false);
}

// The services keep a reference to launch, which is declared before them and so is built first and
// destroyed last.
SimAgents::SimAgents(std::shared_ptr<platform::Queue> replies)
    : input(std::make_shared<SimAgentService>(launch, inputAgentEntry, replies)),
      window(std::make_shared<SimAgentService>(launch, windowAgentEntry, replies))
{
    for (const AgentEntry& agent : agentTable)
        launch.addAgent(std::string(agent.descriptionName), std::string(agent.label), std::string(agent.programName));
}

AgentConnectionFactory SimAgents::connections()
{
    // The factory holds a plain pointer to this object, which must outlive it.
    return [this](std::string_view service) -> std::unique_ptr<AgentConnection> {
        // Any name but the input agent's gets the window agent.
        const bool isInput = service == inputAgentEntry.machServiceName;
        auto connection = std::make_unique<SimAgentConnection>(isInput ? input : window);
        // Replaces the connection's own counter with the shared one, so the count adds up over
        // reconnects and outlives each connection.
        connection->invalidations_ = isInput ? inputInvalidations : windowInvalidations;
        return connection;
    };
}

void SimAgents::startBoth()
{
    for (const AgentEntry& agent : agentTable) {
        launch.setStatus(agent.descriptionName, platform::LaunchServiceStatus::enabled);
        launch.kickstart(agent.label, false);
    }
    // Drops the calls made by this setup, leaving a test with those that come after.
    launch.clearCalls();
}

} // namespace tervalin::app::testing
