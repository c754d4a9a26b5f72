// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Log/LogSink.h"

#include <mutex>

namespace platform {

// Gathers records in a sink registered with LogRouter at debug level and answers the capture's
// queries from it. Logging threads append while the test reads, so one mutex guards the vector and
// readers get copies.
class ScopedLogCapture::Sink final : public LogSink {
public:
    void receive(const LogRecord& record) noexcept override
    {
        try {
            std::lock_guard lock(mutex_);
            records_.push_back(record);
        } catch (...) {
            // Out of memory in a test; the assertions will notice the gap.
        }
    }

    std::vector<LogRecord> records() const
    {
        std::lock_guard lock(mutex_);
        return records_;
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

// Members are built in declaration order, so sink_ exists before addSink() receives it, and quiet_
// and registration_ are destroyed before sink_ is.
ScopedLogCapture::ScopedLogCapture(Stderr stderrMode)
    : sink_(std::make_shared<Sink>()), registration_(LogRouter::addSink(sink_, LogLevel::debug))
{
    if (stderrMode == Stderr::quiet)
        quiet_ = LogRouter::suppressStderr();
}

std::vector<LogRecord> ScopedLogCapture::records() const { return sink_->records(); }

std::vector<std::string> ScopedLogCapture::messagesAt(LogLevel level) const
{
    std::vector<std::string> messages;
    // The loop walks a copy, so the sink stays unlocked and records arriving meanwhile are not
    // seen.
    for (const LogRecord& record : sink_->records()) {
        if (record.level == level)
            messages.push_back(record.message);
    }
    return messages;
}

void ScopedLogCapture::clear() { sink_->clear(); }

} // namespace platform
