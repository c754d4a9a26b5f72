// SPDX-License-Identifier: GPL-3.0-or-later
#include "EveryOperation.h"

#include "ScriptedAgent.h"

#include <memory>

namespace vantrel::ipc::testing {

namespace {

// Makes agent calls with fixed arguments and gives, as plain strings, what each side should see of
// them. callOperation() sends the call and renders the answer, argumentsSentWith() gives the text
// the agent records for it, and scriptedReply() and failureReply() give the answers to compare
// with. These work from separate literals, so a value changed in one has to change in its
// counterpart. Data operations send a small JSON payload that holds the operation's selector.
Data payloadFor(AgentOperation operation)
{
    return "{\"selector\":\"" + std::string(signatureOf(operation).selector) + "\"}";
}

std::function<void(bool)> renderBool(std::function<void(std::string)> done)
{
    return [done = std::move(done)](bool value) { done(value ? "true" : "false"); };
}

// Empty data renders as "data:", which stays distinct from "none" for no data at all.
std::function<void(std::optional<Data>)> renderOptionalData(std::function<void(std::string)> done)
{
    return [done = std::move(done)](std::optional<Data> value) { done(value ? renderData(*value) : "none"); };
}

} // namespace

std::string argumentsSentWith(AgentOperation operation)
{
    const auto& signature = signatureOf(operation);
    // Decided before the signature is looked at, because this operation takes three numbers. The
    // text must match both the literals in callOperation() and the way ScriptedAgent prints them.
    if (operation == AgentOperation::postScrollWheel)
        return "-120 10.5 20.25";
    if (signature.arguments.empty())
        return "";
    // The first argument alone decides the form: flags are sent as true, and the rest as the JSON
    // payload.
    if (signature.arguments.front() == platform::ipc::WireKind::boolean)
        return "true";
    return renderData(payloadFor(operation));
}

std::string scriptedReply(AgentOperation operation, const std::string& agentID)
{
    switch (operation) {
    case AgentOperation::ping: return "text:" + ScriptedAgent::pingText();
    // The 5 is a literal, while the agent fills the field from
    // VantrelAgentProtocolVersion::current, so the two have to move together.
    case AgentOperation::healthData: return "health:" + agentID + ":5";
    case AgentOperation::currentPointerDevicesData: return renderData(ScriptedAgent::pointerDevicesData());
    case AgentOperation::currentWindowsData: return renderData(ScriptedAgent::windowsData());
    // The agent sends this request back as its answer, so the expected reply is the payload
    // itself.
    case AgentOperation::taskbarAppMenuActionsData: return renderData(payloadFor(operation));
    default: return "true";
    }
}

std::string failureReply(AgentOperation operation)
{
    // Only boolean operations have a failure value of their own; text, health and data all come
    // back empty and render as "none".
    return signatureOf(operation).reply == AgentReplyKind::boolean ? "false" : "none";
}

void callOperation(AgentXPCClient& client, AgentOperation operation, std::function<void(std::string)> done)
{
    const auto data = payloadFor(operation);
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when an operation is added. Without a case, `done` would not be called.
    switch (operation) {
    case AgentOperation::ping:
        client.ping([done](std::optional<std::string> text) { done(text ? "text:" + *text : "none"); });
        break;
    case AgentOperation::healthData:
        client.health([done](std::optional<VantrelAgentHealth> health) {
            // Only the id and the protocol version are rendered, since fields such as the process
            // id differ from run to run. An agent "a" at version 5 gives "health:a:5".
            done(health ? "health:" + health->agentID + ":" + std::to_string(health->protocolVersion) : "none");
        });
        break;
    case AgentOperation::applyConfigData: client.connect()->applyConfigData(data, renderBool(done)); break;
    case AgentOperation::setRuntimeKillSwitchEngaged: client.setRuntimeKillSwitchEngaged(true, renderBool(done)); break;
    case AgentOperation::currentPointerDevicesData: client.connect()->currentPointerDevicesData(renderOptionalData(done)); break;
    case AgentOperation::currentWindowsData: client.currentWindowsData(renderOptionalData(done)); break;
    case AgentOperation::performTaskbarClickData: client.performTaskbarClickData(data, renderBool(done)); break;
    case AgentOperation::dockMinimizeData: client.dockMinimizeData(data, renderBool(done)); break;
    case AgentOperation::reminimizeWindowsData: client.reminimizeWindowsData(data, renderBool(done)); break;
    case AgentOperation::showTaskbarPreviewData: client.showTaskbarPreviewData(data, renderBool(done)); break;
    case AgentOperation::hideTaskbarPreview: client.hideTaskbarPreview(renderBool(done)); break;
    case AgentOperation::closeTaskbarWindowData: client.closeTaskbarWindowData(data, renderBool(done)); break;
    case AgentOperation::taskbarAppMenuActionsData: client.taskbarAppMenuActionsData(data, renderOptionalData(done)); break;
    case AgentOperation::performTaskbarAppCommandData: client.performTaskbarAppCommandData(data, renderBool(done)); break;
    case AgentOperation::snapFocusedWindowData: client.snapFocusedWindowData(data, renderBool(done)); break;
    case AgentOperation::showSnapLayouts: client.showSnapLayouts(renderBool(done)); break;
    case AgentOperation::updateSnapPreview: client.updateSnapPreview(renderBool(done)); break;
    case AgentOperation::commitSnapPreview: client.commitSnapPreview(renderBool(done)); break;
    // Flags go out as true, as argumentsSentWith() reports for a boolean first argument.
    case AgentOperation::showAltTab: client.showAltTab(true, renderBool(done)); break;
    case AgentOperation::commitAltTab: client.commitAltTab(renderBool(done)); break;
    case AgentOperation::cancelAltTab: client.cancelAltTab(renderBool(done)); break;
    case AgentOperation::postScrollWheel: client.postScrollWheel(-120, 10.5, 20.25, renderBool(done)); break;
    case AgentOperation::synthesizePaste: client.synthesizePaste(renderBool(done)); break;
    case AgentOperation::setWindowAgentAway: client.connect()->setWindowAgentAway(true, renderBool(done)); break;
    }
}

} // namespace vantrel::ipc::testing
