// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/LogRecord.h"

namespace platform {

// Receives the records the log router hands out. Called from any thread that
// logs, one record at a time (the router serialises calls); must be quick,
// must not throw and must not log.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void receive(const LogRecord& record) noexcept = 0;
};

} // namespace platform
