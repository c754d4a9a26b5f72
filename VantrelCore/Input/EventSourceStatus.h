// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

namespace vantrel::core {

// The state of the input agent's event source, as it reports it. Only
// `failed` carries a text (the reason); two statuses are equal when their
// kinds are, and for `failed` their messages too.
class EventSourceStatus {
public:
    enum class Kind { stopped, running, missingPermission, tapDisabledByTimeout, tapDisabledByUserInput, failed };

    static EventSourceStatus stopped() { return EventSourceStatus(Kind::stopped); }
    static EventSourceStatus running() { return EventSourceStatus(Kind::running); }
    static EventSourceStatus missingPermission() { return EventSourceStatus(Kind::missingPermission); }
    static EventSourceStatus tapDisabledByTimeout() { return EventSourceStatus(Kind::tapDisabledByTimeout); }
    static EventSourceStatus tapDisabledByUserInput() { return EventSourceStatus(Kind::tapDisabledByUserInput); }
    static EventSourceStatus failed(std::string message) { return EventSourceStatus(Kind::failed, std::move(message)); }

    // A new holder of a status starts out stopped.
    EventSourceStatus() = default;

    Kind kind() const { return kind_; }
    // Empty for every kind but `failed`.
    const std::string& message() const { return message_; }

    bool operator==(const EventSourceStatus&) const = default;

private:
    explicit EventSourceStatus(Kind kind, std::string message = {})
        : kind_(kind)
        , message_(std::move(message))
    {
    }

    Kind kind_ = Kind::stopped;
    std::string message_;
};

} // namespace vantrel::core
