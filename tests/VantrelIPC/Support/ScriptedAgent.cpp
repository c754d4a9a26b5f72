// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedAgent.h"

#include "VantrelIPC/VantrelAgentHealth.h"

#include <sstream>

#include <unistd.h>

namespace vantrel::ipc::testing {

// Plays an agent that answers with fixed values and keeps a record of what it was asked. Each
// operation renders its arguments as text and passes through record(), which stores the call,
// wakes waitForCalls() and runs the observer before any reply goes out. Operations named in the
// held set are recorded but not answered; their replies are stored instead. Calls, observer and
// held replies are guarded by mutex_, which is released while the observer or a reply runs. Data
// is rendered with a "data:" prefix and its bytes unchanged.
std::string renderData(const Data& data) { return "data:" + data; }

namespace {

std::string renderFlag(bool value) { return value ? "true" : "false"; }

} // namespace

ScriptedAgent::ScriptedAgent(std::string agentID, std::set<AgentOperation> held)
    : agentID_(std::move(agentID)), held_(std::move(held))
{
}

// Applies to calls recorded from now on; earlier ones are not replayed. An empty function turns
// observing off.
void ScriptedAgent::setObserver(std::function<void(const Received&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::vector<ScriptedAgent::Received> ScriptedAgent::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

bool ScriptedAgent::waitForCalls(std::size_t count, std::chrono::milliseconds deadline) const
{
    // The count is the total since construction, not the number of new calls: after three calls,
    // waiting for one more means passing 4. A count of 0 returns true at once.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return received_.size() >= count; });
}

bool ScriptedAgent::record(AgentOperation operation, std::string arguments)
{
    // The observer is copied under the lock and called after its release, so it may itself call
    // received() or setObserver() without deadlock.
    std::function<void(const Received&)> observer;
    Received entry{operation, std::move(arguments)};
    {
        std::lock_guard lock(mutex_);
        // Stored before any reply is sent, so a caller that has its answer already finds its call
        // in received().
        received_.push_back(entry);
        observer = observer_;
    }
    changed_.notify_all();
    if (observer)
        observer(entry);
    // True tells the caller to answer now, false to hold the reply.
    return held_.count(operation) == 0;
}

void ScriptedAgent::answerBool(AgentOperation operation, std::string arguments, BoolReply reply)
{
    if (record(operation, std::move(arguments))) {
        reply(true);
        return;
    }
    std::lock_guard lock(mutex_);
    // The empty lambda only owns the reply and keeps it alive as long as the entry is stored.
    // Running it would answer nothing.
    heldReplies_.push_back([reply = std::move(reply)] {});
}

void ScriptedAgent::answerData(AgentOperation operation, std::string arguments, DataReply reply, std::optional<Data> answer)
{
    // The answer is built by the caller even for a held operation; it is then dropped and only the
    // reply is kept.
    if (record(operation, std::move(arguments))) {
        reply(std::move(answer));
        return;
    }
    std::lock_guard lock(mutex_);
    heldReplies_.push_back([reply = std::move(reply)] {});
}

void ScriptedAgent::ping(TextReply reply)
{
    // Text replies have a type of their own, so the answer-or-hold choice of answerBool() is
    // repeated here.
    if (record(AgentOperation::ping, ""))
        reply(pingText());
    else {
        std::lock_guard lock(mutex_);
        heldReplies_.push_back([reply = std::move(reply)] {});
    }
}

void ScriptedAgent::healthData(DataReply reply)
{
    VantrelAgentHealth health;
    health.agentID = agentID_;
    // callOperation() renders this field and the agent id; a test that compares the rendered
    // health sees no other field.
    health.protocolVersion = VantrelAgentProtocolVersion::current;
    health.appVersion = "1.0";
    health.build = "42";
    // The real id of the process the agent runs in, unlike the fixed values around it.
    health.processID = static_cast<std::int32_t>(::getpid());
    health.uptimeSeconds = 1.5;
    health.configSchemaVersion = 7;
    health.runtimeStatus = "test agent ready";
    answerData(AgentOperation::healthData, "", std::move(reply), encodeAgentHealthData(health));
}

void ScriptedAgent::applyConfigData(Data data, BoolReply reply)
{
    // The data is recorded as it came, without being decoded, so any bytes count as a valid
    // configuration here.
    answerBool(AgentOperation::applyConfigData, renderData(data), std::move(reply));
}

void ScriptedAgent::setRuntimeKillSwitchEngaged(bool engaged, BoolReply reply)
{
    answerBool(AgentOperation::setRuntimeKillSwitchEngaged, renderFlag(engaged), std::move(reply));
}

void ScriptedAgent::currentPointerDevicesData(DataReply reply)
{
    answerData(AgentOperation::currentPointerDevicesData, "", std::move(reply), pointerDevicesData());
}

void ScriptedAgent::currentWindowsData(DataReply reply)
{
    answerData(AgentOperation::currentWindowsData, "", std::move(reply), windowsData());
}

void ScriptedAgent::performTaskbarClickData(Data data, BoolReply reply)
{
    answerBool(AgentOperation::performTaskbarClickData, renderData(data), std::move(reply));
}

void ScriptedAgent::dockMinimizeData(Data data, BoolReply reply)
{
    answerBool(AgentOperation::dockMinimizeData, renderData(data), std::move(reply));
}

void ScriptedAgent::reminimizeWindowsData(Data data, BoolReply reply)
{
    answerBool(AgentOperation::reminimizeWindowsData, renderData(data), std::move(reply));
}

void ScriptedAgent::showTaskbarPreviewData(Data data, BoolReply reply)
{
    answerBool(AgentOperation::showTaskbarPreviewData, renderData(data), std::move(reply));
}

void ScriptedAgent::hideTaskbarPreview(BoolReply reply) { answerBool(AgentOperation::hideTaskbarPreview, "", std::move(reply)); }

void ScriptedAgent::closeTaskbarWindowData(Data data, BoolReply reply)
{
    answerBool(AgentOperation::closeTaskbarWindowData, renderData(data), std::move(reply));
}

void ScriptedAgent::taskbarAppMenuActionsData(Data data, DataReply reply)
{
    // Answers with the request itself, so a test sees it went both ways.
    auto answer = data;
    // The copy is made first because `data` is still needed for the record, while the answer is
    // moved into the reply.
    answerData(AgentOperation::taskbarAppMenuActionsData, renderData(data), std::move(reply), std::move(answer));
}

void ScriptedAgent::performTaskbarAppCommandData(Data data, BoolReply reply)
{
    answerBool(AgentOperation::performTaskbarAppCommandData, renderData(data), std::move(reply));
}

void ScriptedAgent::snapFocusedWindowData(Data data, BoolReply reply)
{
    answerBool(AgentOperation::snapFocusedWindowData, renderData(data), std::move(reply));
}

void ScriptedAgent::showSnapLayouts(BoolReply reply) { answerBool(AgentOperation::showSnapLayouts, "", std::move(reply)); }

void ScriptedAgent::updateSnapPreview(BoolReply reply) { answerBool(AgentOperation::updateSnapPreview, "", std::move(reply)); }

void ScriptedAgent::commitSnapPreview(BoolReply reply) { answerBool(AgentOperation::commitSnapPreview, "", std::move(reply)); }

void ScriptedAgent::showAltTab(bool reverse, BoolReply reply)
{
    answerBool(AgentOperation::showAltTab, renderFlag(reverse), std::move(reply));
}

void ScriptedAgent::commitAltTab(BoolReply reply) { answerBool(AgentOperation::commitAltTab, "", std::move(reply)); }

void ScriptedAgent::cancelAltTab(BoolReply reply) { answerBool(AgentOperation::cancelAltTab, "", std::move(reply)); }

void ScriptedAgent::postScrollWheel(std::int64_t deltaY, double x, double y, BoolReply reply)
{
    std::ostringstream arguments;
    // Default stream formatting keeps six significant digits: 10.5 and 20.25 print exactly, but
    // 1234567.5 would be recorded as 1.23457e+06. Test values should stay short enough to compare
    // as text.
    arguments << deltaY << ' ' << x << ' ' << y;
    answerBool(AgentOperation::postScrollWheel, arguments.str(), std::move(reply));
}

void ScriptedAgent::synthesizePaste(BoolReply reply) { answerBool(AgentOperation::synthesizePaste, "", std::move(reply)); }

void ScriptedAgent::setWindowAgentAway(bool away, BoolReply reply)
{
    // The flag is only recorded; it changes nothing in how later calls are answered.
    answerBool(AgentOperation::setWindowAgentAway, renderFlag(away), std::move(reply));
}

} // namespace vantrel::ipc::testing
