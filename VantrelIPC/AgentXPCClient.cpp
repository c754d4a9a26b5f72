// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentXPCClient.h"

#include "Platform/IPC/Connection.h"
#include "VantrelIPC/ConnectionLifecycle.h"
#include "VantrelIPC/IPCLog.h"
#include "VantrelIPC/RemoteAgent.h"
#include "VantrelIPC/ServiceNames.h"

#include <atomic>
#include <utility>

namespace vantrel::ipc {

// Keeps one connection to an agent and sends every wrapper's call through it. A wrapper calls
// connect(), which returns the RemoteAgent held by the lifecycle or has makeConnection() build
// one, and then forwards its arguments and reply unchanged; health() alone also decodes the
// answer. The lifecycle is the only state that changes after construction. It is shared because a
// connection's end may be reported after the client is gone, and its mutex orders connect(),
// invalidate() and those reports.
struct AgentXPCClient::Lifecycle : ConnectionLifecycle<RemoteAgent> {};

// Members are initialised in the order the header declares them, so `socketPath_` can read
// `environment_` and `machServiceName_` after the arguments were moved into them. Declaring
// `socketPath_` earlier would make it read members that do not exist yet.
AgentXPCClient::AgentXPCClient(std::string machServiceName, std::shared_ptr<platform::Queue> replyQueue,
                               AgentIPCEnvironment environment)
    : machServiceName_(std::move(machServiceName)), replyQueue_(std::move(replyQueue)),
      environment_(std::move(environment)), socketPath_(environment_.socketPath(machServiceName_)),
      lifecycle_(std::make_shared<Lifecycle>())
{
}

AgentXPCClient::AgentXPCClient(std::string machServiceName, std::shared_ptr<platform::Queue> replyQueue)
    : AgentXPCClient(std::move(machServiceName), std::move(replyQueue), AgentIPCEnvironment::current())
{
}

// Dropping the lifecycle lets go of the held agent, but an agent that a caller got from connect()
// lives on with that caller.
AgentXPCClient::~AgentXPCClient() = default;

std::string AgentXPCClient::requiredPeer(std::string_view machServiceName)
{
    return std::string(machServiceName == VantrelMachService::inputAgent ? VantrelPeerIdentifier::inputAgent
                                                                         : VantrelPeerIdentifier::windowAgent);
}

std::shared_ptr<AgentCommanding> AgentXPCClient::connect()
{
    // makeConnection() runs on the calling thread with the lifecycle's mutex held, so it must not
    // call the lifecycle itself: the mutex is not recursive. Capturing `this` is fine because the
    // function is used only during this call.
    return lifecycle_->connect([this] { return makeConnection(); });
}

std::shared_ptr<RemoteAgent> AgentXPCClient::makeConnection()
{
    // The connection's end is reported to a lifecycle that may be gone, about
    // a connection that may have been replaced: both are held weakly, and an
    // old connection's report never removes a newer one.
    auto identity = std::make_shared<std::atomic<const RemoteAgent*>>(nullptr);
    const std::weak_ptr<Lifecycle> weakLifecycle = lifecycle_;
    platform::ipc::Connection::Events events;
    events.closed = [weakLifecycle, identity](const std::string&) {
        // If the end is reported before the pointer is stored below, this passes null and removes
        // no connection. The dead one then stays current until the next connect() sees isClosed()
        // and replaces it.
        if (const auto lifecycle = weakLifecycle.lock())
            lifecycle->forget(identity->load());
    };
    // The name is copied into the handler, which therefore does not depend on the client's
    // lifetime.
    events.listenerRefused = [service = machServiceName_](const platform::ipc::PeerVerdict& verdict) {
        ipcLogger().error("Refused the listener of " + service + " (pid " + std::to_string(verdict.pid) + "): "
                          + verdict.reason);
    };

    auto agent = std::make_shared<RemoteAgent>(platform::ipc::Connection::open(
        socketPath_, environment_.requirement({requiredPeer(machServiceName_)}), replyQueue_, std::move(events)));
    // The address is known only once the agent exists, after the events were handed over; hence
    // the shared atomic instead of a captured pointer.
    identity->store(agent.get());
    return agent;
}

void AgentXPCClient::invalidate()
{
    // take() has released the mutex before close() runs, so a closed report made from inside
    // close() can lock it in forget(). By then the slot is empty or holds a newer connection,
    // which stays.
    if (const auto current = lifecycle_->take())
        current->close();
}

void AgentXPCClient::ping(std::function<void(std::optional<std::string>)> reply) { connect()->ping(std::move(reply)); }

void AgentXPCClient::health(std::function<void(std::optional<VantrelAgentHealth>)> reply)
{
    // Missing data skips the decoder and is passed on as no record. The decoding runs inside the
    // reply, not on the thread that called health().
    connect()->healthData([reply = std::move(reply)](std::optional<Data> data) {
        reply(data ? decodeAgentHealthData(*data) : std::nullopt);
    });
}

void AgentXPCClient::setRuntimeKillSwitchEngaged(bool engaged, BoolReply reply)
{
    connect()->setRuntimeKillSwitchEngaged(engaged, std::move(reply));
}

void AgentXPCClient::currentWindowsData(DataReply reply) { connect()->currentWindowsData(std::move(reply)); }

void AgentXPCClient::performTaskbarClickData(Data data, BoolReply reply)
{
    connect()->performTaskbarClickData(std::move(data), std::move(reply));
}

void AgentXPCClient::dockMinimizeData(Data data, BoolReply reply)
{
    connect()->dockMinimizeData(std::move(data), std::move(reply));
}

void AgentXPCClient::reminimizeWindowsData(Data data, BoolReply reply)
{
    connect()->reminimizeWindowsData(std::move(data), std::move(reply));
}

void AgentXPCClient::showTaskbarPreviewData(Data data, BoolReply reply)
{
    connect()->showTaskbarPreviewData(std::move(data), std::move(reply));
}

// Like every wrapper, this connects when there is no live connection, even though there may be
// nothing to hide.
void AgentXPCClient::hideTaskbarPreview(BoolReply reply) { connect()->hideTaskbarPreview(std::move(reply)); }

void AgentXPCClient::closeTaskbarWindowData(Data data, BoolReply reply)
{
    connect()->closeTaskbarWindowData(std::move(data), std::move(reply));
}

void AgentXPCClient::performTaskbarAppCommandData(Data data, BoolReply reply)
{
    connect()->performTaskbarAppCommandData(std::move(data), std::move(reply));
}

void AgentXPCClient::taskbarAppMenuActionsData(Data data, DataReply reply)
{
    // The bytes reach the caller undecoded, unlike those of health().
    connect()->taskbarAppMenuActionsData(std::move(data), std::move(reply));
}

void AgentXPCClient::snapFocusedWindowData(Data data, BoolReply reply)
{
    connect()->snapFocusedWindowData(std::move(data), std::move(reply));
}

void AgentXPCClient::showSnapLayouts(BoolReply reply) { connect()->showSnapLayouts(std::move(reply)); }

void AgentXPCClient::updateSnapPreview(BoolReply reply) { connect()->updateSnapPreview(std::move(reply)); }

void AgentXPCClient::commitSnapPreview(BoolReply reply) { connect()->commitSnapPreview(std::move(reply)); }

void AgentXPCClient::showAltTab(bool reverse, BoolReply reply) { connect()->showAltTab(reverse, std::move(reply)); }

void AgentXPCClient::commitAltTab(BoolReply reply) { connect()->commitAltTab(std::move(reply)); }

void AgentXPCClient::cancelAltTab(BoolReply reply) { connect()->cancelAltTab(std::move(reply)); }

void AgentXPCClient::postScrollWheel(std::int64_t deltaY, double x, double y, BoolReply reply)
{
    connect()->postScrollWheel(deltaY, x, y, std::move(reply));
}

void AgentXPCClient::synthesizePaste(BoolReply reply) { connect()->synthesizePaste(std::move(reply)); }

} // namespace vantrel::ipc
