// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/IPC/PeerRequirement.h"
#include "Platform/IPC/WireValue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::ipc {

class Channel;

// The calling end of one connection to a service. The connection is made and
// the listener checked against the requirement when the object is created,
// before anything is sent; when either fails the connection is born closed.
//
// Every call gets exactly one answer, always on the reply queue and never on
// the caller's thread: the value the service replied with, or no value when
// the call could not be made or the connection ended before the reply came.
// A closed connection stays closed; whoever holds it makes a new one.
// There are no time limits: a service that never answers is waited for until
// the connection is closed.
class Connection {
public:
    using Reply = std::function<void(std::optional<WireValue>)>;

    struct Events {
        // Once, from whichever thread notices, when the connection ends.
        std::function<void(const std::string& reason)> closed;
        std::function<void(const PeerVerdict&)> listenerRefused;
    };

    static std::shared_ptr<Connection> open(const std::filesystem::path& socketPath, const PeerRequirement& requirement,
                                            std::shared_ptr<Queue> replyQueue, Events events = {});

    // Closes the connection and answers every outstanding call with no value.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void call(std::string selector, std::vector<WireValue> arguments, Reply reply);

    // Ends the connection; outstanding calls are answered with no value.
    void close();
    bool isClosed() const;

private:
    struct Core;
    explicit Connection(std::shared_ptr<Core> core);

    const std::shared_ptr<Core> core_;
};

} // namespace platform::ipc
