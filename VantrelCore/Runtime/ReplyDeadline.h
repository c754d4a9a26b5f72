// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <optional>
#include <string>

namespace vantrel::core {

// Bookkeeping of one awaited reply with a time limit. The caller begins it
// when it sends a request, keeps the token with the request, accepts the token
// when the reply arrives and expires it when the limit passes; for one token
// exactly one of the two succeeds, whichever comes first.
//
// Times are the monotonic uptime of the caller's scheduler, never the wall
// clock: a clock change must not expire a request early or keep it open.
// Not synchronised: the owner keeps it on one queue.
class ReplyDeadline {
public:
    // A fresh token, or nothing while another request is still outstanding.
    std::optional<std::string> begin(platform::Duration now, platform::Duration timeout);

    // Succeeds for the outstanding token no later than its deadline.
    bool accept(const std::string& token, platform::Duration now);
    // Succeeds for the outstanding token from its deadline on.
    bool expire(const std::string& token, platform::Duration now);

    const std::optional<std::string>& token() const { return token_; }

    bool operator==(const ReplyDeadline&) const = default;

private:
    bool isOutstanding(const std::string& token) const { return token_ && *token_ == token; }

    std::optional<std::string> token_;
    platform::Duration deadline_{};
};

} // namespace vantrel::core
