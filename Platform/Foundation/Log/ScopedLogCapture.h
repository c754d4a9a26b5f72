// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/LogRecord.h"
#include "Platform/Foundation/Subscription.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// For tests: collects every record logged anywhere in the process while it
// lives, debug and signposts included. By default it also keeps standard error
// quiet, so expected errors do not clutter the test output.
class ScopedLogCapture {
public:
    enum class Stderr { quiet, passThrough };

    explicit ScopedLogCapture(Stderr stderrMode = Stderr::quiet);
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<LogRecord> records() const;
    // The messages of the records at `level`, in the order they came.
    std::vector<std::string> messagesAt(LogLevel level) const;
    void clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
    Subscription registration_;
    Subscription quiet_;
};

} // namespace platform
