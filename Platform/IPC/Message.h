// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/WireValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ipc {

enum class MessageKind : std::uint8_t { call = 1, reply = 2 };

// One frame's content. A call names its operation and carries its arguments;
// a reply repeats the call's id and carries exactly one value, the answer.
struct Message {
    std::uint64_t callID = 0;
    MessageKind kind = MessageKind::call;
    std::string selector;
    std::vector<WireValue> values;

    friend bool operator==(const Message&, const Message&) = default;
};

} // namespace platform::ipc
