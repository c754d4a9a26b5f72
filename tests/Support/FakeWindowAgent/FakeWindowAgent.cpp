// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeWindowAgent.h"

#include "VantrelIPC/VantrelAgentHealth.h"

#include <algorithm>

#include <unistd.h>

namespace vantrel::ipc::testing {

// The operations whose methods go through serve(), and so the ones setReply() has an effect on.
// The list is kept by hand: a method moved to or from serve() must be changed here too, along with
// the array's size.
const std::array<AgentOperation, 8>& FakeWindowAgent::servedOperations()
{
    static const std::array<AgentOperation, 8> served = {
        AgentOperation::showAltTab,     AgentOperation::commitAltTab,    AgentOperation::cancelAltTab,
        AgentOperation::snapFocusedWindowData, AgentOperation::showSnapLayouts, AgentOperation::dockMinimizeData,
        AgentOperation::setRuntimeKillSwitchEngaged, AgentOperation::applyConfigData,
    };
    return served;
}

// Holds for every later call of the operation until it is set again. Only serve() looks replies
// up, so an entry for ping, healthData or a refused operation changes nothing.
void FakeWindowAgent::setReply(AgentOperation operation, bool reply)
{
    std::lock_guard lock(mutex_);
    replies_[operation] = reply;
}

// Replaces the observer before it; an empty function turns observing off. A call being recorded at
// this moment may have copied the old observer already and still run it after this returns.
void FakeWindowAgent::setObserver(std::function<void(const Call&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::vector<FakeWindowAgent::Call> FakeWindowAgent::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// Counts all calls since the start, not new ones: after two calls, waiting for the next means
// asking for 3. True at once if they are there already, false when the deadline passes first. The
// last call counted may not have been replied to yet.
bool FakeWindowAgent::waitForCalls(std::size_t count, std::chrono::milliseconds deadline) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return calls_.size() >= count; });
}

// Every operation passes through here before its reply, so a client that has its answer finds its
// call in calls().
void FakeWindowAgent::record(Call call)
{
    std::function<void(const Call&)> observer;
    {
        std::lock_guard lock(mutex_);
        // Copied, not moved, as the observer is given the same call below.
        calls_.push_back(call);
        observer = observer_;
    }
    changed_.notify_all();
    // Run on a copy and outside the lock, so an observer may itself use calls(), setReply() or
    // setObserver() without locking mutex_ twice. It runs on the calling thread, and one that
    // blocks holds back the reply.
    if (observer)
        observer(call);
}

void FakeWindowAgent::serve(Call call, const BoolReply& reply)
{
    // Success unless the test has set something else with setReply().
    bool answer = true;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = replies_.find(call.operation); found != replies_.end())
            answer = found->second;
    }
    // The answer is chosen before this, so an observer that calls setReply() affects the next call
    // of the operation and not the one it is being shown.
    record(std::move(call));
    reply(answer);
}

void FakeWindowAgent::ping(TextReply reply)
{
    record({AgentOperation::ping, {}, {}});
    reply("FakeWindowAgent OK");
}

// Bypasses serve(): the report is the same for each call apart from what the process and protocol
// version supply, and setReply() cannot make it fail.
void FakeWindowAgent::healthData(DataReply reply)
{
    record({AgentOperation::healthData, {}, {}});
    VantrelAgentHealth health;
    health.agentID = "window-agent";
    health.protocolVersion = VantrelAgentProtocolVersion::current;
    health.appVersion = "unknown";
    health.build = "unknown";
    // The process the fake runs in, which is the test's own when the fake lives inside it.
    health.processID = static_cast<std::int32_t>(::getpid());
    health.configSchemaVersion = 7;
    health.runtimeStatus = "window agent ready";
    reply(encodeAgentHealthData(health));
}

void FakeWindowAgent::setRuntimeKillSwitchEngaged(bool engaged, BoolReply reply)
{
    // The argument is kept as the call's flag, so a test can tell engaging from releasing; the
    // reply does not depend on it.
    serve({AgentOperation::setRuntimeKillSwitchEngaged, engaged, {}}, reply);
}

void FakeWindowAgent::dockMinimizeData(Data data, BoolReply reply)
{
    // The bytes are recorded as they came, without decoding, so malformed data gets the same
    // answer as good data.
    serve({AgentOperation::dockMinimizeData, {}, std::move(data)}, reply);
}

void FakeWindowAgent::snapFocusedWindowData(Data data, BoolReply reply)
{
    serve({AgentOperation::snapFocusedWindowData, {}, std::move(data)}, reply);
}

void FakeWindowAgent::showSnapLayouts(BoolReply reply) { serve({AgentOperation::showSnapLayouts, {}, {}}, reply); }

void FakeWindowAgent::showAltTab(bool reverse, BoolReply reply) { serve({AgentOperation::showAltTab, reverse, {}}, reply); }

void FakeWindowAgent::commitAltTab(BoolReply reply) { serve({AgentOperation::commitAltTab, {}, {}}, reply); }

void FakeWindowAgent::cancelAltTab(BoolReply reply) { serve({AgentOperation::cancelAltTab, {}, {}}, reply); }

void FakeWindowAgent::applyConfigData(Data data, BoolReply reply)
{
    // No configuration is applied: the call is only recorded and answered.
    serve({AgentOperation::applyConfigData, {}, std::move(data)}, reply);
}

// Everything else is recorded and refused the way the interface's defaults do.

void FakeWindowAgent::currentPointerDevicesData(DataReply reply)
{
    record({AgentOperation::currentPointerDevicesData, {}, {}});
    // The qualified name picks the interface's own implementation; a plain call would come back to
    // this override and recurse without end.
    AgentCommanding::currentPointerDevicesData(std::move(reply));
}

void FakeWindowAgent::currentWindowsData(DataReply reply)
{
    record({AgentOperation::currentWindowsData, {}, {}});
    AgentCommanding::currentWindowsData(std::move(reply));
}

void FakeWindowAgent::performTaskbarClickData(Data data, BoolReply reply)
{
    // The record gets a copy because the data is still needed for the default, which is handed the
    // original by move. Swapping the two lines would record moved-from data.
    record({AgentOperation::performTaskbarClickData, {}, data});
    AgentCommanding::performTaskbarClickData(std::move(data), std::move(reply));
}

void FakeWindowAgent::reminimizeWindowsData(Data data, BoolReply reply)
{
    record({AgentOperation::reminimizeWindowsData, {}, data});
    AgentCommanding::reminimizeWindowsData(std::move(data), std::move(reply));
}

void FakeWindowAgent::showTaskbarPreviewData(Data data, BoolReply reply)
{
    record({AgentOperation::showTaskbarPreviewData, {}, data});
    AgentCommanding::showTaskbarPreviewData(std::move(data), std::move(reply));
}

void FakeWindowAgent::hideTaskbarPreview(BoolReply reply)
{
    record({AgentOperation::hideTaskbarPreview, {}, {}});
    AgentCommanding::hideTaskbarPreview(std::move(reply));
}

void FakeWindowAgent::closeTaskbarWindowData(Data data, BoolReply reply)
{
    record({AgentOperation::closeTaskbarWindowData, {}, data});
    AgentCommanding::closeTaskbarWindowData(std::move(data), std::move(reply));
}

void FakeWindowAgent::taskbarAppMenuActionsData(Data data, DataReply reply)
{
    record({AgentOperation::taskbarAppMenuActionsData, {}, data});
    AgentCommanding::taskbarAppMenuActionsData(std::move(data), std::move(reply));
}

void FakeWindowAgent::performTaskbarAppCommandData(Data data, BoolReply reply)
{
    record({AgentOperation::performTaskbarAppCommandData, {}, data});
    AgentCommanding::performTaskbarAppCommandData(std::move(data), std::move(reply));
}

void FakeWindowAgent::updateSnapPreview(BoolReply reply)
{
    record({AgentOperation::updateSnapPreview, {}, {}});
    AgentCommanding::updateSnapPreview(std::move(reply));
}

void FakeWindowAgent::commitSnapPreview(BoolReply reply)
{
    record({AgentOperation::commitSnapPreview, {}, {}});
    AgentCommanding::commitSnapPreview(std::move(reply));
}

void FakeWindowAgent::postScrollWheel(std::int64_t deltaY, double x, double y, BoolReply reply)
{
    // The distance and position are not part of the record; they are passed on to the default
    // alone.
    record({AgentOperation::postScrollWheel, {}, {}});
    AgentCommanding::postScrollWheel(deltaY, x, y, std::move(reply));
}

void FakeWindowAgent::synthesizePaste(BoolReply reply)
{
    record({AgentOperation::synthesizePaste, {}, {}});
    AgentCommanding::synthesizePaste(std::move(reply));
}

// One line per call for comparing and for failure messages: the selector, then the flag, then the
// data. A commitAltTab gives the selector alone, showAltTab(false) the selector and " false".
std::string describe(const FakeWindowAgent::Call& call)
{
    std::string line(signatureOf(call.operation).selector);
    // Tests whether a flag is present, not its value, so a false one is written out too.
    if (call.flag)
        line += *call.flag ? " true" : " false";
    // Data that is present but empty still adds the space, which sets it apart from a call without
    // data.
    if (call.data)
        line += " " + *call.data;
    return line;
}

} // namespace vantrel::ipc::testing
