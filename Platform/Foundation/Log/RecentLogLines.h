// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/LogSink.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

namespace platform {

// The last `capacity` records, oldest first, kept in memory so that a
// diagnostics export can include what happened recently without a log file.
// Thread-safe.
class RecentLogLines final : public LogSink {
public:
    explicit RecentLogLines(std::size_t capacity);

    void receive(const LogRecord& record) noexcept override;

    // The kept records whose subsystem begins with `subsystemPrefix` (all of
    // them for an empty prefix), oldest first.
    std::vector<LogRecord> snapshot(std::string_view subsystemPrefix = {}) const;

    std::size_t capacity() const { return capacity_; }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<LogRecord> records_;
};

} // namespace platform
