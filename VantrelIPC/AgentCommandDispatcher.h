// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/Message.h"
#include "Platform/IPC/Responder.h"
#include "VantrelIPC/AgentCommanding.h"

#include <memory>
#include <string>

namespace vantrel::ipc {

// Turns a received call into one operation of the exported object and its
// answer into a reply. The answer goes back exactly once: a second answer is
// ignored, and an object that lets go of its reply without answering has the
// operation's failure value (NO, or nothing) sent for it, so a caller never
// waits for a reply that cannot come. An answer too large to send is replaced
// by the failure value as well.
class AgentCommandDispatcher {
public:
    explicit AgentCommandDispatcher(std::shared_ptr<AgentCommanding> exportedObject);

    // Returns an empty text when the call was handed on, or the protocol
    // violation (unknown selector, wrong number or kinds of arguments) for
    // which the connection is closed.
    std::string dispatch(platform::ipc::Message&& call, platform::ipc::Responder responder) const;

private:
    std::shared_ptr<AgentCommanding> exportedObject_;
};

} // namespace vantrel::ipc
