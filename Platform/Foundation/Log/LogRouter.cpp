// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/LogRouter.h"

#include "Platform/Foundation/Log/RecentLogLines.h"
#include "Platform/Foundation/Log/StderrLogWriter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

constexpr int rank(LogLevel level) { return static_cast<int>(level); }
constexpr int noSinkRank = rank(LogLevel::fault) + 1;
// The recent-lines buffer keeps what a person reading an export wants, not
// the debug chatter and signposts that would push it out within seconds.
constexpr int recentMinimumRank = rank(LogLevel::info);
constexpr std::size_t stderrBacklog = 1024;
// Long enough for a terminal or a journal to take the last lines, short
// enough that a stalled pipe cannot hold a crashing process for long.
constexpr auto faultFlushTimeout = std::chrono::milliseconds(100);
constexpr auto exitFlushTimeout = std::chrono::seconds(1);

struct SinkEntry {
    std::uint64_t id;
    std::shared_ptr<LogSink> sink;
    int minimumRank;
};

// Never destroyed: records may still arrive from static destructors and
// from threads that outlive main, and the stderr writer thread uses it.
struct RouterState {
    std::mutex sinksMutex;
    std::vector<SinkEntry> sinks;
    std::uint64_t nextSinkId = 1;
    std::atomic<int> lowestSinkRank{noSinkRank};
    std::atomic<int> stderrMinimumRank{rank(LogLevel::info)};
    std::atomic<int> stderrSuppressions{0};
    RecentLogLines recent{LogRouter::recentCapacity};
    StderrLogWriter stderrWriter{stderrBacklog};

    void recomputeLowestSinkRankLocked()
    {
        int lowest = noSinkRank;
        for (const SinkEntry& entry : sinks)
            lowest = std::min(lowest, entry.minimumRank);
        lowestSinkRank.store(lowest, std::memory_order_relaxed);
    }

    bool stderrWants(int levelRank) const
    {
        return stderrSuppressions.load(std::memory_order_relaxed) == 0
            && levelRank >= stderrMinimumRank.load(std::memory_order_relaxed);
    }
};

void flushAtExit() { LogRouter::flushStderr(exitFlushTimeout); }

RouterState& state()
{
    static RouterState* const instance = [] {
        auto* created = new RouterState;
        std::atexit(flushAtExit);
        return created;
    }();
    return *instance;
}

} // namespace

bool LogRouter::isEnabled(LogLevel level) noexcept
{
    const int levelRank = rank(level);
    if (levelRank >= recentMinimumRank)
        return true;
    RouterState& router = state();
    return levelRank >= router.lowestSinkRank.load(std::memory_order_relaxed) || router.stderrWants(levelRank);
}

void LogRouter::dispatch(const LogRecord& record) noexcept
{
    try {
        RouterState& router = state();
        const int levelRank = rank(record.level);
        if (levelRank >= recentMinimumRank)
            router.recent.receive(record);
        if (levelRank >= router.lowestSinkRank.load(std::memory_order_relaxed)) {
            // Held while sinks run, so a sink that has been removed is never
            // called afterwards.
            std::lock_guard lock(router.sinksMutex);
            for (const SinkEntry& entry : router.sinks) {
                if (levelRank >= entry.minimumRank)
                    entry.sink->receive(record);
            }
        }
        if (router.stderrWants(levelRank)) {
            router.stderrWriter.enqueue(formatLogLine(record));
            if (record.level == LogLevel::fault)
                router.stderrWriter.flush(faultFlushTimeout);
        }
    } catch (...) {
        // Logging never fails the caller.
    }
}

void LogRouter::setStderrMinimumLevel(LogLevel level) noexcept
{
    state().stderrMinimumRank.store(rank(level), std::memory_order_relaxed);
}

LogLevel LogRouter::stderrMinimumLevel() noexcept
{
    return static_cast<LogLevel>(state().stderrMinimumRank.load(std::memory_order_relaxed));
}

Subscription LogRouter::suppressStderr()
{
    state().stderrSuppressions.fetch_add(1, std::memory_order_relaxed);
    return Subscription([] { state().stderrSuppressions.fetch_sub(1, std::memory_order_relaxed); });
}

Subscription LogRouter::addSink(std::shared_ptr<LogSink> sink, LogLevel minimumLevel)
{
    RouterState& router = state();
    std::uint64_t id = 0;
    {
        std::lock_guard lock(router.sinksMutex);
        id = router.nextSinkId++;
        router.sinks.push_back(SinkEntry{id, std::move(sink), rank(minimumLevel)});
        router.recomputeLowestSinkRankLocked();
    }
    return Subscription([id] {
        RouterState& current = state();
        std::shared_ptr<LogSink> removed;
        std::lock_guard lock(current.sinksMutex);
        for (auto entry = current.sinks.begin(); entry != current.sinks.end(); ++entry) {
            if (entry->id == id) {
                removed = std::move(entry->sink);
                current.sinks.erase(entry);
                break;
            }
        }
        current.recomputeLowestSinkRankLocked();
    });
}

std::vector<LogRecord> LogRouter::recentRecords(std::string_view subsystemPrefix)
{
    return state().recent.snapshot(subsystemPrefix);
}

bool LogRouter::flushStderr(Duration timeout) noexcept
{
    return state().stderrWriter.flush(timeout);
}

} // namespace platform
