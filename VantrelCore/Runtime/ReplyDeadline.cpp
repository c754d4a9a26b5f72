// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/ReplyDeadline.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

namespace vantrel::core {

// Holds one token with its deadline: begin() sets both, and a successful accept() or expire()
// clears the token, so the other then fails for it and begin() can start again.
std::optional<std::string> ReplyDeadline::begin(platform::Duration now, platform::Duration timeout)
{
    if (token_)
        return std::nullopt;
    token_ = platform::makeUuid();
    deadline_ = now + timeout;
    return token_;
}

bool ReplyDeadline::accept(const std::string& token, platform::Duration now)
{
    if (!isOutstanding(token) || now > deadline_)
        return false;
    token_.reset();
    return true;
}

bool ReplyDeadline::expire(const std::string& token, platform::Duration now)
{
    // The deadline itself belongs to both: after begin(10, 5), either call succeeds at 15, and the
    // first made wins.
    if (!isOutstanding(token) || now < deadline_)
        return false;
    token_.reset();
    return true;
}

} // namespace vantrel::core
