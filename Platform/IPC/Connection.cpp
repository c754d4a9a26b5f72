// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/Connection.h"

#include "Platform/IPC/Channel.h"
#include "Platform/IPC/FrameCodec.h"
#include "Platform/IPC/ServiceSocket.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::ipc {

// Matches replies to calls over one Channel. call() files the reply handler in pending under a
// fresh number and sends the message; the channel's thread takes the handler out again when the
// answer arrives and posts it to replyQueue. A handler is answered by whoever removes it from
// pending, so a reply, a failed send and a close cannot answer it twice. The mutex guards the
// mutable fields, and handlers are posted after it is released.
struct Connection::Core {
    Core(std::shared_ptr<Queue> queue, Events handlers) : replyQueue(std::move(queue)), events(std::move(handlers)) {}

    const std::shared_ptr<Queue> replyQueue;
    const Events events;

    mutable std::mutex mutex;
    std::shared_ptr<Channel> channel;
    // Numbers only grow, so map order is the order of the calls.
    std::map<std::uint64_t, Reply> pending;
    std::uint64_t nextCallID = 1;
    bool closed = false;
    // Set once the channel runs; without it finish() does not report a close, as the connection
    // was never open.
    bool established = false;

    void answer(Reply reply, std::optional<WireValue> value)
    {
        // Posted to the queue rather than called directly, so the channel's thread does not run
        // reply handlers itself.
        replyQueue->async([reply = std::move(reply), value = std::move(value)]() mutable { reply(std::move(value)); });
    }

    std::optional<Reply> takePending(std::uint64_t callID)
    {
        std::lock_guard lock(mutex);
        const auto found = pending.find(callID);
        if (found == pending.end())
            return std::nullopt;
        auto reply = std::move(found->second);
        pending.erase(found);
        return reply;
    }

    // Marks the connection closed and answers every outstanding call with no
    // value, oldest first. Only the first call does anything.
    void finish(const std::string& reason)
    {
        std::map<std::uint64_t, Reply> unanswered;
        bool notify = false;
        {
            std::lock_guard lock(mutex);
            if (closed)
                return;
            closed = true;
            notify = established;
            // Taken out under the lock and answered outside it, so that the closed handler may use
            // the connection again.
            unanswered.swap(pending);
        }
        for (auto& entry : unanswered)
            answer(std::move(entry.second), std::nullopt);
        if (notify && events.closed)
            events.closed(reason);
    }
};

// Returns a connection even on failure, but one already closed, whose calls are answered with no
// value.
std::shared_ptr<Connection> Connection::open(const std::filesystem::path& socketPath, const PeerRequirement& requirement,
                                             std::shared_ptr<Queue> replyQueue, Events events)
{
    auto core = std::make_shared<Core>(std::move(replyQueue), std::move(events));
    std::shared_ptr<Connection> connection(new Connection(core));
    auto bornClosed = [&] {
        // No lock is needed, as no other thread knows the core yet.
        core->closed = true;
        return connection;
    };

    OwnedFd socket = connectToService(socketPath);
    if (!socket.isValid())
        return bornClosed();

    // The listener proves who it is before it is sent anything.
    const PeerVerdict verdict = requirement.check(socket.get());
    if (!verdict.admitted) {
        if (core->events.listenerRefused)
            core->events.listenerRefused(verdict);
        return bornClosed();
    }

    // The core owns the channel and the channel owns these callbacks, so a strong pointer would
    // form a cycle that keeps all of them alive.
    const std::weak_ptr<Core> weakCore = core;
    Channel::Callbacks callbacks;
    callbacks.onMessage = [weakCore](Channel&, Message&& message) -> std::string {
        if (message.kind != MessageKind::reply)
            return "the service sent a call";
        const auto strongCore = weakCore.lock();
        if (!strongCore)
            return "connection dropped";
        auto reply = strongCore->takePending(message.callID);
        // A non-empty text makes the channel close. A second reply to call 7 ends here, because
        // the first one removed the entry.
        if (!reply)
            return "reply to no outstanding call";
        strongCore->answer(std::move(*reply), std::move(message.values.front()));
        return {};
    };
    callbacks.onClosed = [weakCore](Channel&, Channel::CloseCause, const std::string& reason) {
        if (const auto strongCore = weakCore.lock())
            strongCore->finish(reason);
    };

    // The channel's thread may call back at once. Holding the lock until established is set makes
    // finish() wait, so an immediate hang-up is still reported.
    std::lock_guard lock(core->mutex);
    try {
        core->channel = Channel::start(std::move(socket), std::move(callbacks));
    } catch (const std::system_error&) {
        core->closed = true;
        return connection;
    }
    core->established = true;
    return connection;
}

Connection::Connection(std::shared_ptr<Core> core) : core_(std::move(core)) {}

// Outstanding calls are answered with no value here.
Connection::~Connection() { close(); }

void Connection::call(std::string selector, std::vector<WireValue> arguments, Reply reply)
{
    Message message;
    message.kind = MessageKind::call;
    message.selector = std::move(selector);
    message.values = std::move(arguments);

    std::shared_ptr<Channel> channel;
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->closed) {
            message.callID = core_->nextCallID++;
            // Filed before sending, because the reply can arrive on the channel's thread before
            // send() returns.
            core_->pending.emplace(message.callID, std::move(reply));
            channel = core_->channel;
        }
    }
    // Null only when the connection was closed, and then reply was not moved from above.
    if (!channel) {
        core_->answer(std::move(reply), std::nullopt);
        return;
    }

    bool sent = false;
    try {
        sent = channel->send(message);
    } catch (const FrameError&) {
        // This call cannot be framed (too large); the connection is fine.
    }
    if (!sent) {
        // The entry may be gone already if the connection closed meanwhile, and finish() has then
        // answered it.
        if (auto pending = core_->takePending(message.callID))
            core_->answer(std::move(*pending), std::nullopt);
    }
}

void Connection::close()
{
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard lock(core_->mutex);
        channel = core_->channel;
    }
    // Comes before the channel's own close so that this reason is the one reported; the later
    // finish() from onClosed finds closed set and does nothing.
    core_->finish("closed locally");
    if (channel)
        channel->close();
}

bool Connection::isClosed() const
{
    std::lock_guard lock(core_->mutex);
    return core_->closed;
}

} // namespace platform::ipc
