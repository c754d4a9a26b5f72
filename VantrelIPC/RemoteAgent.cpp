// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/RemoteAgent.h"

#include "VantrelIPC/IPCLog.h"

#include <utility>

namespace vantrel::ipc {

namespace {

using platform::ipc::Bytes;
using platform::ipc::Connection;
using platform::ipc::WireValue;

// A reply whose kind does not match the operation means the peer does not
// speak this interface; nothing more from it can be trusted.
void dropConnection(const std::weak_ptr<Connection>& connection, std::string_view selector)
{
    ipcLogger().error("Reply of the wrong kind for " + std::string(selector) + "; closing the connection");
    // The connection may already be gone when a late reply is judged; then there is nothing left
    // to close.
    if (const auto strong = connection.lock())
        strong->close();
}

} // namespace

// The agent shares ownership of the connection; the reply handlers below hold it only weakly.
RemoteAgent::RemoteAgent(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

// Carries every operation that answers yes or no. The selector comes from the operation table, and
// the reply is called once on each path, with false for anything but a boolean answer.
void RemoteAgent::callBool(AgentOperation operation, std::vector<WireValue> arguments, BoolReply reply)
{
    // The selector is a view of a string literal in the table, so the handler can keep it after
    // this function returns.
    const auto selector = signatureOf(operation).selector;
    // A strong pointer in the handler would let a pending call keep its own connection alive.
    connection_->call(std::string(selector), std::move(arguments),
                      [reply = std::move(reply), weak = std::weak_ptr<Connection>(connection_), selector](
                          std::optional<WireValue> value) {
                          if (value && std::holds_alternative<bool>(*value)) {
                              reply(std::get<bool>(*value));
                              return;
                          }
                          // No value means the call got no answer, which is no reason to close.
                          // Any other kind is, Absent included, since a boolean operation reports
                          // failure as false.
                          if (value)
                              dropConnection(weak, selector);
                          // The caller cannot tell an agent's refusal from a lost connection; both
                          // arrive as false.
                          reply(false);
                      });
}

// The counterpart of callBool() for operations that answer with bytes.
void RemoteAgent::callData(AgentOperation operation, std::vector<WireValue> arguments, DataReply reply)
{
    const auto selector = signatureOf(operation).selector;
    connection_->call(std::string(selector), std::move(arguments),
                      [reply = std::move(reply), weak = std::weak_ptr<Connection>(connection_), selector](
                          std::optional<WireValue> value) {
                          if (value && std::holds_alternative<Bytes>(*value)) {
                              // Empty bytes still count as an answer and arrive as an empty
                              // string, not as no value. They are moved out, so a large window
                              // list is not copied.
                              reply(std::move(std::get<Bytes>(*value).bytes));
                              return;
                          }
                          // Absent is a proper answer here, "no data", and leaves the connection
                          // open. A boolean or a text would close it.
                          if (value && !std::holds_alternative<platform::ipc::Absent>(*value))
                              dropConnection(weak, selector);
                          reply(std::nullopt);
                      });
}

// Handled by itself because it is the one operation with a text reply.
void RemoteAgent::ping(TextReply reply)
{
    const auto selector = signatureOf(AgentOperation::ping).selector;
    connection_->call(std::string(selector), {},
                      [reply = std::move(reply), weak = std::weak_ptr<Connection>(connection_), selector](
                          std::optional<WireValue> value) {
                          if (!value) {
                              reply(std::nullopt);
                          } else if (std::holds_alternative<std::string>(*value)) {
                              reply(std::move(std::get<std::string>(*value)));
                          } else if (std::holds_alternative<platform::ipc::Absent>(*value)) {
                              // The agent answered, though without a text, so the caller gets an
                              // empty string. No value is kept for a call that got no answer or
                              // one of the wrong kind.
                              reply(std::string());
                          } else {
                              dropConnection(weak, selector);
                              reply(std::nullopt);
                          }
                      });
}

void RemoteAgent::healthData(DataReply reply) { callData(AgentOperation::healthData, {}, std::move(reply)); }

void RemoteAgent::applyConfigData(Data data, BoolReply reply)
{
    // The Bytes wrapper selects the wire kind: a bare std::string would travel as text, while the
    // operation table lists bytes for this argument. The same holds for every operation below that
    // takes `data`.
    callBool(AgentOperation::applyConfigData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::setRuntimeKillSwitchEngaged(bool engaged, BoolReply reply)
{
    // The braces make a list of one boolean value, the single argument the table lists.
    callBool(AgentOperation::setRuntimeKillSwitchEngaged, {engaged}, std::move(reply));
}

void RemoteAgent::currentPointerDevicesData(DataReply reply)
{
    callData(AgentOperation::currentPointerDevicesData, {}, std::move(reply));
}

// The empty list matches the table, which gives this operation no arguments.
void RemoteAgent::currentWindowsData(DataReply reply) { callData(AgentOperation::currentWindowsData, {}, std::move(reply)); }

void RemoteAgent::performTaskbarClickData(Data data, BoolReply reply)
{
    callBool(AgentOperation::performTaskbarClickData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::dockMinimizeData(Data data, BoolReply reply)
{
    callBool(AgentOperation::dockMinimizeData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::reminimizeWindowsData(Data data, BoolReply reply)
{
    callBool(AgentOperation::reminimizeWindowsData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::showTaskbarPreviewData(Data data, BoolReply reply)
{
    callBool(AgentOperation::showTaskbarPreviewData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::hideTaskbarPreview(BoolReply reply) { callBool(AgentOperation::hideTaskbarPreview, {}, std::move(reply)); }

void RemoteAgent::closeTaskbarWindowData(Data data, BoolReply reply)
{
    callBool(AgentOperation::closeTaskbarWindowData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::taskbarAppMenuActionsData(Data data, DataReply reply)
{
    // The one operation that both sends bytes and gets bytes back, hence callData() with an
    // argument.
    callData(AgentOperation::taskbarAppMenuActionsData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::performTaskbarAppCommandData(Data data, BoolReply reply)
{
    callBool(AgentOperation::performTaskbarAppCommandData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::snapFocusedWindowData(Data data, BoolReply reply)
{
    callBool(AgentOperation::snapFocusedWindowData, {Bytes{std::move(data)}}, std::move(reply));
}

void RemoteAgent::showSnapLayouts(BoolReply reply) { callBool(AgentOperation::showSnapLayouts, {}, std::move(reply)); }

void RemoteAgent::updateSnapPreview(BoolReply reply) { callBool(AgentOperation::updateSnapPreview, {}, std::move(reply)); }

void RemoteAgent::commitSnapPreview(BoolReply reply) { callBool(AgentOperation::commitSnapPreview, {}, std::move(reply)); }

void RemoteAgent::showAltTab(bool reverse, BoolReply reply)
{
    // The wire name differs from the method's: the table maps this to
    // "showAltTabWithReverse:reply:".
    callBool(AgentOperation::showAltTab, {reverse}, std::move(reply));
}

void RemoteAgent::commitAltTab(BoolReply reply) { callBool(AgentOperation::commitAltTab, {}, std::move(reply)); }

void RemoteAgent::cancelAltTab(BoolReply reply) { callBool(AgentOperation::cancelAltTab, {}, std::move(reply)); }

void RemoteAgent::postScrollWheel(std::int64_t deltaY, double x, double y, BoolReply reply)
{
    // Position and type carry the meaning, as no argument names are sent. A call with -3, 100.5
    // and 20 travels as the integer -3 and the floating values 100.5 and 20.0, in the order the
    // table lists.
    callBool(AgentOperation::postScrollWheel, {deltaY, x, y}, std::move(reply));
}

void RemoteAgent::synthesizePaste(BoolReply reply) { callBool(AgentOperation::synthesizePaste, {}, std::move(reply)); }

void RemoteAgent::setWindowAgentAway(bool away, BoolReply reply)
{
    // Only true says that the agent took the new state; false also covers a call that never got an
    // answer.
    callBool(AgentOperation::setWindowAgentAway, {away}, std::move(reply));
}

} // namespace vantrel::ipc
