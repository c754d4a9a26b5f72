// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/LogRecord.h"
#include "Platform/Foundation/Log/LogSink.h"
#include "Platform/Foundation/Subscription.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// Where every Logger's records go. Like the system log it stands in for, it
// is one facility per process, so it is reached through static functions and
// not passed around. Records go to:
// - standard error, as formatted lines, from `stderrMinimumLevel()` up
//   (info by default; debug records and signposts stay off unless asked for);
// - the recent-lines buffer (the last 2000 records from info up) that a
//   diagnostics export reads through recentRecords();
// - any sink added with addSink(), from the level it asked for.
// Every function is thread-safe; the logging path never throws.
class LogRouter {
public:
    static constexpr std::size_t recentCapacity = 2000;

    // Whether a record of `level` would reach anyone; loggers ask first, so a
    // record nobody wants costs two atomic loads.
    static bool isEnabled(LogLevel level) noexcept;
    static void dispatch(const LogRecord& record) noexcept;

    static void setStderrMinimumLevel(LogLevel level) noexcept;
    static LogLevel stderrMinimumLevel() noexcept;
    // Keeps standard error quiet while the returned subscription lives (tests
    // that produce errors on purpose). Nested suppressions stack.
    [[nodiscard]] static Subscription suppressStderr();

    // Hands `sink` every record from `minimumLevel` up until the returned
    // subscription is released.
    [[nodiscard]] static Subscription addSink(std::shared_ptr<LogSink> sink, LogLevel minimumLevel);

    static std::vector<LogRecord> recentRecords(std::string_view subsystemPrefix = {});

    // Waits, at most `timeout`, until the lines handed to standard error so
    // far are written. Also done at exit and after every fault record.
    static bool flushStderr(Duration timeout) noexcept;
};

} // namespace platform
