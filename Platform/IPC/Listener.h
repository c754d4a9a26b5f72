// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/Message.h"
#include "Platform/IPC/PeerRequirement.h"
#include "Platform/IPC/Responder.h"
#include "Platform/IPC/ServiceSocket.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform::ipc {

// The serving end of a service: accepts connections on the service's socket,
// admits only peers that meet the requirement, and hands every call of an
// admitted connection to the handler on that connection's own thread, one
// call after another. Calls of different connections may reach the handler
// at the same time.
//
// A refused peer is closed before anything it sent is read. A connection that
// breaks the protocol (bad frame, or a call the handler refuses) is closed;
// the listener and every other connection carry on.
class Listener {
public:
    // Returns an empty text when the call is acceptable (it will be answered
    // through the responder), or why it breaks the protocol.
    using CallHandler = std::function<std::string(Message&& call, Responder responder)>;

    struct Events {
        std::function<void(const PeerVerdict&)> peerRefused;
        // A connection closed for a reason other than its peer hanging up;
        // `peer` is 0 for one turned away before its peer was known.
        std::function<void(pid_t peer, const std::string& reason)> connectionFailed;
    };

    Listener(std::filesystem::path socketPath, PeerRequirement requirement, CallHandler handler, Events events = {});
    // Stops accepting, closes every connection and waits until no handler
    // runs any more; replies sent later go nowhere. Removes the socket.
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds the socket and starts accepting. Throws ServiceInUseError when
    // another listener serves the name, ListenError when the socket cannot be
    // made. Once only.
    void start();

    const std::filesystem::path& socketPath() const { return socketPath_; }
    std::size_t connectionCount() const;

private:
    struct State;
    void acceptLoop();
    void turnAwayWithReserve();
    void admit(OwnedFd connection);

    const std::filesystem::path socketPath_;
    const PeerRequirement requirement_;
    const std::shared_ptr<State> state_;
    ListeningSocket listening_;
    OwnedFd wake_;
    OwnedFd reserve_; // freed to turn a connection away when descriptors run out
    std::thread acceptThread_;
};

} // namespace platform::ipc
