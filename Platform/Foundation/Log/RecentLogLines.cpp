// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/RecentLogLines.h"

namespace platform {

// Keeps a bounded queue that receive() fills and snapshot() copies from, both under one mutex, so
// an export can run while other threads log.
RecentLogLines::RecentLogLines(std::size_t capacity) : capacity_(capacity) {}

void RecentLogLines::receive(const LogRecord& record) noexcept
{
    // Without this, an empty deque would count as full and pop_front() on it would be undefined.
    if (capacity_ == 0)
        return;
    try {
        std::lock_guard lock(mutex_);
        if (records_.size() == capacity_)
            records_.pop_front();
        records_.push_back(record);
    } catch (...) {
        // Out of memory: losing one diagnostic line is the lesser harm.
    }
}

std::vector<LogRecord> RecentLogLines::snapshot(std::string_view subsystemPrefix) const
{
    std::lock_guard lock(mutex_);
    std::vector<LogRecord> matching;
    for (const LogRecord& record : records_) {
        // substr() clamps the length, so a subsystem shorter than the prefix just compares
        // unequal.
        if (std::string_view(record.subsystem).substr(0, subsystemPrefix.size()) == subsystemPrefix)
            matching.push_back(record);
    }
    return matching;
}

} // namespace platform
