// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/Responder.h"

#include "Platform/IPC/Channel.h"
#include "Platform/IPC/FrameCodec.h"

namespace platform::ipc {

// Wraps the value in a reply message under the stored call ID and sends it while the channel still
// exists; the locked pointer keeps the channel alive during the send.
bool Responder::reply(WireValue value) const
{
    const auto channel = channel_.lock();
    if (!channel)
        return false;
    Message message;
    message.callID = callID_;
    message.kind = MessageKind::reply;
    message.values.push_back(std::move(value));
    try {
        return channel->send(message);
    } catch (const FrameError&) {
        return false;
    }
}

} // namespace platform::ipc
