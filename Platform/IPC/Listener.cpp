// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/Listener.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/IPC/Channel.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::ipc {

struct Listener::State {
    CallHandler handler;
    Events events;
    mutable std::mutex mutex;
    std::map<const Channel*, std::shared_ptr<Channel>> channels;
};

Listener::Listener(std::filesystem::path socketPath, PeerRequirement requirement, CallHandler handler, Events events)
    : socketPath_(std::move(socketPath)), requirement_(std::move(requirement)), state_(std::make_shared<State>())
{
    state_->handler = std::move(handler);
    state_->events = std::move(events);
}

Listener::~Listener()
{
    if (acceptThread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
        acceptThread_.join();
    }

    std::map<const Channel*, std::shared_ptr<Channel>> channels;
    {
        std::lock_guard lock(state_->mutex);
        channels.swap(state_->channels);
    }
    for (const auto& entry : channels)
        entry.second->close();
    for (const auto& entry : channels)
        entry.second->waitUntilFinished();

    // Still holding the service's lock, the socket is certainly ours.
    if (listening_.socket.isValid())
        ::unlink(socketPath_.c_str());
}

void Listener::start()
{
    if (acceptThread_.joinable())
        throw std::logic_error("listener already started");
    listening_ = listenOnService(socketPath_);
    wake_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_.isValid())
        throw ListenError("cannot create the listener's wake-up descriptor");
    reserve_.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!reserve_.isValid())
        throw ListenError("cannot open the listener's reserve descriptor");
    acceptThread_ = std::thread([this] {
        nameCurrentThread("ipc-accept");
        acceptLoop();
    });
}

std::size_t Listener::connectionCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->channels.size();
}

void Listener::acceptLoop()
{
    for (;;) {
        pollfd entries[2] = {{listening_.socket.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (entries[1].revents != 0)
            return;
        OwnedFd connection(::accept4(listening_.socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.isValid()) {
            if (errno == EMFILE || errno == ENFILE)
                turnAwayWithReserve();
            continue;
        }
        try {
            admit(std::move(connection));
        } catch (const std::exception&) {
            // Out of descriptors or threads: this connection is dropped, the
            // listener keeps serving the others.
        }
    }
}

// Out of descriptors, a waiting connection cannot be taken, stays in the
// backlog, and poll reports it again at once: the accept loop would spin for
// as long as the shortage lasts, and the peer would wait for ever. The
// descriptor kept in reserve makes room to take that connection and close
// it, so the peer learns at once that it is not served.
void Listener::turnAwayWithReserve()
{
    reserve_.reset();
    OwnedFd turnedAway(::accept4(listening_.socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    turnedAway.reset();
    reserve_.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (state_->events.connectionFailed)
        state_->events.connectionFailed(0, "out of file descriptors: a new connection was closed unserved");
}

void Listener::admit(OwnedFd connection)
{
    // Checked before a single byte is read: a refused peer's messages are
    // never decoded, let alone delivered.
    const PeerVerdict verdict = requirement_.check(connection.get());
    if (!verdict.admitted) {
        if (state_->events.peerRefused)
            state_->events.peerRefused(verdict);
        return;
    }

    const std::weak_ptr<State> weakState = state_;
    const pid_t peer = verdict.pid;
    Channel::Callbacks callbacks;
    callbacks.onMessage = [weakState](Channel& channel, Message&& message) -> std::string {
        if (message.kind != MessageKind::call)
            return "a client sent a reply";
        const auto state = weakState.lock();
        if (!state)
            return "listener stopped";
        const auto callID = message.callID;
        return state->handler(std::move(message), Responder(channel.weak_from_this(), callID));
    };
    callbacks.onClosed = [weakState, peer](Channel& channel, Channel::CloseCause cause, const std::string& reason) {
        const auto state = weakState.lock();
        if (!state)
            return;
        std::shared_ptr<Channel> keep; // released outside the lock
        {
            std::lock_guard lock(state->mutex);
            const auto found = state->channels.find(&channel);
            if (found != state->channels.end()) {
                keep = std::move(found->second);
                state->channels.erase(found);
            }
        }
        if (cause == Channel::CloseCause::failed && state->events.connectionFailed)
            state->events.connectionFailed(peer, reason);
    };

    // Registered under the lock so that a connection closing at once finds
    // itself in the table when it goes to remove itself.
    std::lock_guard lock(state_->mutex);
    auto channel = Channel::start(std::move(connection), std::move(callbacks));
    state_->channels.emplace(channel.get(), channel);
}

} // namespace platform::ipc
