// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/WireValue.h"

#include <cstdint>
#include <memory>

namespace platform::ipc {

class Channel;

// The way back to the caller of one call. May be copied and used from any
// thread; the caller expects exactly one reply, which the code answering the
// call is responsible for.
class Responder {
public:
    Responder(std::weak_ptr<Channel> channel, std::uint64_t callID) : channel_(std::move(channel)), callID_(callID) {}

    // Sends the reply. False when the connection has gone, or when the value
    // cannot be framed (too large); the caller then gets nothing from this
    // reply and a sender may answer once more with a value that fits.
    bool reply(WireValue value) const;

    std::uint64_t callID() const { return callID_; }

private:
    std::weak_ptr<Channel> channel_;
    std::uint64_t callID_;
};

} // namespace platform::ipc
