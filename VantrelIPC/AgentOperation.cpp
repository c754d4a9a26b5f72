// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentOperation.h"

namespace vantrel::ipc {

namespace {

using Kind = platform::ipc::WireKind;

} // namespace

// The table is the one place that ties an operation to its selector, argument kinds and reply
// kind. Row N must describe the enumerator whose value is N, because signatureOf() indexes it
// without looking at the `operation` field.
const std::array<AgentOperationSignature, agentOperationCount>& agentOperations()
{
    // Built once, on the first call, and kept to the end of the program, so references and
    // pointers into it can be held. A row left out would still compile: the last entry would then
    // be value-initialised, with an empty selector and operation `ping`.
    static const std::array<AgentOperationSignature, agentOperationCount> table = {{
        {AgentOperation::ping, "ping:", {}, AgentReplyKind::text},
        {AgentOperation::healthData, "healthData:", {}, AgentReplyKind::data},
        {AgentOperation::applyConfigData, "applyConfigData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::setRuntimeKillSwitchEngaged, "setRuntimeKillSwitchEngaged:reply:", {Kind::boolean}, AgentReplyKind::boolean},
        {AgentOperation::currentPointerDevicesData, "currentPointerDevicesData:", {}, AgentReplyKind::data},
        {AgentOperation::currentWindowsData, "currentWindowsData:", {}, AgentReplyKind::data},
        {AgentOperation::performTaskbarClickData, "performTaskbarClickData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::dockMinimizeData, "dockMinimizeData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::reminimizeWindowsData, "reminimizeWindowsData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::showTaskbarPreviewData, "showTaskbarPreviewData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::hideTaskbarPreview, "hideTaskbarPreview:", {}, AgentReplyKind::boolean},
        {AgentOperation::closeTaskbarWindowData, "closeTaskbarWindowData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::taskbarAppMenuActionsData, "taskbarAppMenuActionsData:reply:", {Kind::bytes}, AgentReplyKind::data},
        {AgentOperation::performTaskbarAppCommandData, "performTaskbarAppCommandData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::snapFocusedWindowData, "snapFocusedWindowData:reply:", {Kind::bytes}, AgentReplyKind::boolean},
        {AgentOperation::showSnapLayouts, "showSnapLayouts:", {}, AgentReplyKind::boolean},
        {AgentOperation::updateSnapPreview, "updateSnapPreview:", {}, AgentReplyKind::boolean},
        {AgentOperation::commitSnapPreview, "commitSnapPreview:", {}, AgentReplyKind::boolean},
        {AgentOperation::showAltTab, "showAltTabWithReverse:reply:", {Kind::boolean}, AgentReplyKind::boolean},
        {AgentOperation::commitAltTab, "commitAltTab:", {}, AgentReplyKind::boolean},
        {AgentOperation::cancelAltTab, "cancelAltTab:", {}, AgentReplyKind::boolean},
        {AgentOperation::postScrollWheel, "postScrollWheelWithDeltaY:atX:atY:reply:",
         {Kind::integer, Kind::floating, Kind::floating}, AgentReplyKind::boolean},
        {AgentOperation::synthesizePaste, "synthesizePaste:", {}, AgentReplyKind::boolean},
        {AgentOperation::setWindowAgentAway, "setWindowAgentAway:reply:", {Kind::boolean}, AgentReplyKind::boolean},
    }};
    return table;
}

const AgentOperationSignature& signatureOf(AgentOperation operation)
{
    // The enumerator's value is the row: showAltTab is 18 and finds
    // "showAltTabWithReverse:reply:". A new operation needs its enumerator, its row at the same
    // position and a higher agentOperationCount.
    return agentOperations()[static_cast<std::size_t>(operation)];
}

const AgentOperationSignature* findAgentOperation(std::string_view selector)
{
    // The match is exact, colons included: "ping:" is found and "ping" is not. The scan covers 24
    // rows at most.
    for (const auto& signature : agentOperations()) {
        if (signature.selector == selector)
            return &signature;
    }
    return nullptr;
}

platform::ipc::WireValue failureValue(AgentReplyKind reply)
{
    if (reply == AgentReplyKind::boolean)
        return false;
    // Text and data replies share this value. On the calling side RemoteAgent turns it into no
    // data for a data reply, but into an empty string for ping().
    return platform::ipc::Absent{};
}

} // namespace vantrel::ipc
