// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentCommandDispatcher.h"

#include "VantrelIPC/AgentOperation.h"
#include "VantrelIPC/IPCLog.h"

#include <atomic>
#include <utility>

namespace vantrel::ipc {

namespace {

using platform::ipc::Absent;
using platform::ipc::Bytes;
using platform::ipc::WireValue;

// The one answer to one call.
class PendingReply {
public:
    // Takes the failure value up front, because the destructor may have to send it with no one
    // left to ask.
    PendingReply(platform::ipc::Responder responder, WireValue failure)
        : responder_(std::move(responder)), failure_(std::move(failure))
    {
    }
    // A copy would carry its own answered_ flag and could send a second reply, so the object is
    // shared through a shared_ptr instead.
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    ~PendingReply()
    {
        // Runs when the last reply callback holding this object is gone. exchange() returns the
        // earlier state, so the failure value goes out only if answer() never claimed the reply.
        if (!answered_.exchange(true))
            responder_.reply(failure_);
    }

    void answer(WireValue value)
    {
        // Claims the reply in one atomic step: if two threads answer at once, one sees false and
        // sends, the other sees true and returns.
        if (answered_.exchange(true))
            return;
        // The flag is already set at this point, so the destructor will not send the failure value
        // again after this fallback.
        if (!responder_.reply(std::move(value)))
            responder_.reply(failure_);
    }

private:
    platform::ipc::Responder responder_;
    WireValue failure_;
    std::atomic<bool> answered_{false};
};

// The callback owns a share of the pending reply, so an operation may keep it and answer long
// after dispatch() has returned.
BoolReply boolReply(const std::shared_ptr<PendingReply>& pending)
{
    return [pending](bool value) { pending->answer(value); };
}

DataReply dataReply(const std::shared_ptr<PendingReply>& pending)
{
    return [pending](std::optional<Data> value) {
        // No value becomes Absent, while an empty buffer is still sent as Bytes of length zero;
        // the two stay distinct for the caller.
        pending->answer(value ? WireValue{Bytes{std::move(*value)}} : WireValue{Absent{}});
    };
}

TextReply textReply(const std::shared_ptr<PendingReply>& pending)
{
    return [pending](std::optional<std::string> value) {
        pending->answer(value ? WireValue{std::move(*value)} : WireValue{Absent{}});
    };
}

// invoke() indexes the arguments and unpacks them with std::get without checks of its own, so it
// relies on this comparison. The count goes first, to keep the index within both lists.
bool argumentsMatch(const AgentOperationSignature& signature, const std::vector<WireValue>& arguments)
{
    if (arguments.size() != signature.arguments.size())
        return false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (platform::ipc::kindOf(arguments[i]) != signature.arguments[i])
            return false;
    }
    return true;
}

void invoke(AgentCommanding& object, const AgentOperationSignature& signature, std::vector<WireValue>& args,
            const std::shared_ptr<PendingReply>& pending)
{
    // Moves the bytes out of the message, so each index can be taken once; flag() copies and has
    // no such limit.
    auto data = [&args](std::size_t i) { return std::move(std::get<Bytes>(args[i]).bytes); };
    auto flag = [&args](std::size_t i) { return std::get<bool>(args[i]); };
    // The index and type used in each case must agree with the operation's signature, as
    // argumentsMatch() checked the call against that and not against this switch. A new operation
    // needs both.
    switch (signature.operation) {
    case AgentOperation::ping: object.ping(textReply(pending)); break;
    case AgentOperation::healthData: object.healthData(dataReply(pending)); break;
    case AgentOperation::applyConfigData: object.applyConfigData(data(0), boolReply(pending)); break;
    case AgentOperation::setRuntimeKillSwitchEngaged: object.setRuntimeKillSwitchEngaged(flag(0), boolReply(pending)); break;
    case AgentOperation::currentPointerDevicesData: object.currentPointerDevicesData(dataReply(pending)); break;
    case AgentOperation::currentWindowsData: object.currentWindowsData(dataReply(pending)); break;
    case AgentOperation::performTaskbarClickData: object.performTaskbarClickData(data(0), boolReply(pending)); break;
    case AgentOperation::dockMinimizeData: object.dockMinimizeData(data(0), boolReply(pending)); break;
    case AgentOperation::reminimizeWindowsData: object.reminimizeWindowsData(data(0), boolReply(pending)); break;
    case AgentOperation::showTaskbarPreviewData: object.showTaskbarPreviewData(data(0), boolReply(pending)); break;
    case AgentOperation::hideTaskbarPreview: object.hideTaskbarPreview(boolReply(pending)); break;
    case AgentOperation::closeTaskbarWindowData: object.closeTaskbarWindowData(data(0), boolReply(pending)); break;
    case AgentOperation::taskbarAppMenuActionsData: object.taskbarAppMenuActionsData(data(0), dataReply(pending)); break;
    case AgentOperation::performTaskbarAppCommandData: object.performTaskbarAppCommandData(data(0), boolReply(pending)); break;
    case AgentOperation::snapFocusedWindowData: object.snapFocusedWindowData(data(0), boolReply(pending)); break;
    case AgentOperation::showSnapLayouts: object.showSnapLayouts(boolReply(pending)); break;
    case AgentOperation::updateSnapPreview: object.updateSnapPreview(boolReply(pending)); break;
    case AgentOperation::commitSnapPreview: object.commitSnapPreview(boolReply(pending)); break;
    case AgentOperation::showAltTab: object.showAltTab(flag(0), boolReply(pending)); break;
    case AgentOperation::commitAltTab: object.commitAltTab(boolReply(pending)); break;
    case AgentOperation::cancelAltTab: object.cancelAltTab(boolReply(pending)); break;
    case AgentOperation::postScrollWheel:
        object.postScrollWheel(std::get<std::int64_t>(args[0]), std::get<double>(args[1]), std::get<double>(args[2]),
                               boolReply(pending));
        break;
    case AgentOperation::synthesizePaste: object.synthesizePaste(boolReply(pending)); break;
    case AgentOperation::setWindowAgentAway: object.setWindowAgentAway(flag(0), boolReply(pending)); break;
    }
}

} // namespace

AgentCommandDispatcher::AgentCommandDispatcher(std::shared_ptr<AgentCommanding> exportedObject)
    : exportedObject_(std::move(exportedObject))
{
}

std::string AgentCommandDispatcher::dispatch(platform::ipc::Message&& call, platform::ipc::Responder responder) const
{
    // Both checks come before the PendingReply exists, so a protocol violation is reported through
    // the returned text and no failure value is sent from here.
    const auto* signature = findAgentOperation(call.selector);
    if (signature == nullptr)
        return "unknown selector \"" + call.selector + "\"";
    if (!argumentsMatch(*signature, call.values))
        return "wrong arguments for \"" + call.selector + "\"";

    auto& args = call.values;
    // The failure value is chosen by the signature's reply kind, so a failed operation still
    // answers in a form its caller expects.
    const auto pending = std::make_shared<PendingReply>(std::move(responder), failureValue(signature->reply));

    // An operation that throws still answers: its reply, dropped unanswered,
    // sends the failure value. Nothing crosses to the caller as an exception.
    try {
        invoke(*exportedObject_, *signature, args, pending);
    } catch (const std::exception& error) {
        ipcLogger().error("Agent operation " + std::string(signature->selector) + " failed: " + error.what());
    }
    // Also reached after a caught exception: the call itself was well formed, so it does not count
    // as a protocol violation. Leaving drops the local share of the pending reply, which sends the
    // failure value now if no callback was kept.
    return {};
}

} // namespace vantrel::ipc
