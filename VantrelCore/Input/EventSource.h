// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EventSourceStatus.h"

#include <functional>

namespace vantrel::core {

// Something that delivers the session's input events to a handler and
// reports how it is doing; the input agent's event tap is one.
class EventSource {
public:
    // Called on whatever thread the source reports from, so it must be safe
    // to call from any thread.
    using StatusHandler = std::function<void(const EventSourceStatus&)>;

    virtual ~EventSource() = default;

    // Empty until set; set once before the first start.
    virtual StatusHandler statusHandler() const = 0;
    virtual void setStatusHandler(StatusHandler handler) = 0;

    // Throws when the source cannot be started.
    virtual void start() = 0;
    virtual void stop() = 0;

protected:
    EventSource() = default;
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;
};

} // namespace vantrel::core
