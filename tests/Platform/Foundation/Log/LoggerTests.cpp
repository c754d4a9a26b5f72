// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using platform::LogLevel;

// Exercises logging from the caller's side: a test opens a capture, logs under a subsystem of its
// own and inspects the records that arrived. The router is reached through static calls and shared
// by the whole process, so recordsOf picks out one subsystem, in arrival order, to keep unrelated
// records out of the counts. Timed intervals take the same path, since ending one delivers a debug
// record with signpost data. Captures and intervals both act at the end of their scope, which is
// why several tests use inner blocks.
std::vector<platform::LogRecord> recordsOf(const platform::ScopedLogCapture& capture, const std::string& subsystem)
{
    std::vector<platform::LogRecord> matching;
    for (auto& record : capture.records()) {
        if (record.subsystem == subsystem)
            matching.push_back(record);
    }
    return matching;
}

TEST(Logger, DeliversEveryLevelWithItsSubsystemAndCategory)
{
    platform::ScopedLogCapture capture;
    const platform::Logger logger("test.logger.levels", "agent");
    // Taken ahead of the first call, so it is a lower bound for the time of each record.
    const auto before = platform::WallClock::now();
    logger.debug("d");
    logger.info("i");
    logger.notice("n");
    logger.error("e");
    logger.fault("f");

    const auto records = recordsOf(capture, "test.logger.levels");
    // This must stop the test on a mismatch, because the loop below indexes expected by record
    // position and a sixth record would read past its end.
    ASSERT_EQ(records.size(), 5u);
    const std::vector<std::pair<LogLevel, std::string>> expected{
        {LogLevel::debug, "d"}, {LogLevel::info, "i"}, {LogLevel::notice, "n"}, {LogLevel::error, "e"},
        {LogLevel::fault, "f"}};
    for (std::size_t index = 0; index < records.size(); ++index) {
        EXPECT_EQ(records[index].level, expected[index].first);
        EXPECT_EQ(records[index].message, expected[index].second);
        EXPECT_EQ(records[index].category, "agent");
        EXPECT_GE(records[index].time, before);
        EXPECT_FALSE(records[index].signpost.has_value());
    }
}

TEST(Logger, RecentRecordsKeepInfoAndAboveButNoDebugOrSignposts)
{
    // A live capture enables debug, so the debug message and the interval are not turned away
    // early; it is the recent list that has to leave them out.
    platform::ScopedLogCapture quiet;
    const platform::Logger logger("test.logger.recent", "core");
    logger.debug("debug chatter");
    logger.info("kept info");
    logger.error("kept error");
    logger.beginInterval("Work").end();

    std::vector<std::string> messages;
    for (const auto& record : platform::LogRouter::recentRecords("test.logger.recent"))
        messages.push_back(record.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"kept info", "kept error"}));
}

TEST(Logger, DebugRecordsAreDroppedEarlyWhenNobodyListens)
{
    // Debug is enabled by either a low stderr minimum or a live capture. With the minimum at info
    // only the capture can switch it on, so the checks below depend on this level.
    ASSERT_EQ(platform::LogRouter::stderrMinimumLevel(), LogLevel::info);
    EXPECT_FALSE(platform::LogRouter::isEnabled(LogLevel::debug));
    {
        platform::ScopedLogCapture capture;
        EXPECT_TRUE(platform::LogRouter::isEnabled(LogLevel::debug));
    }
    EXPECT_FALSE(platform::LogRouter::isEnabled(LogLevel::debug));
    EXPECT_TRUE(platform::LogRouter::isEnabled(LogLevel::info));
}

TEST(Logger, ARemovedCaptureReceivesNothingMore)
{
    const platform::Logger logger("test.logger.removed", "core");
    platform::ScopedLogCapture outer;
    {
        platform::ScopedLogCapture inner;
        logger.notice("both");
        EXPECT_EQ(recordsOf(inner, "test.logger.removed").size(), 1u);
    }
    logger.notice("outer only");
    // The outer capture has both notices: the inner one neither took the first away from it nor
    // stopped delivery when it was destroyed.
    EXPECT_EQ(recordsOf(outer, "test.logger.removed").size(), 2u);
}

TEST(Logger, ConcurrentCallersLoseNothingAndKeepTheirOwnOrder)
{
    platform::ScopedLogCapture capture;
    const platform::Logger logger("test.logger.threads", "core");
    constexpr int threadCount = 8;
    constexpr int perThread = 500;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        // The thread number is captured by value because the loop variable changes; the logger is
        // shared by reference and outlives the joins.
        threads.emplace_back([&logger, thread] {
            for (int index = 0; index < perThread; ++index)
                logger.debug(std::to_string(thread) + " " + std::to_string(index));
        });
    }
    for (auto& thread : threads)
        thread.join();

    // Threads may interleave freely, so order is checked per thread. For the messages "3 0", "0
    // 0", "3 1" the entry for thread 3 goes from 0 to 1 to 2; a lost, repeated or swapped message
    // breaks the match.
    std::vector<int> nextIndex(threadCount, 0);
    const auto records = recordsOf(capture, "test.logger.threads");
    ASSERT_EQ(records.size(), std::size_t{threadCount * perThread});
    for (const auto& record : records) {
        const auto space = record.message.find(' ');
        const int thread = std::stoi(record.message.substr(0, space));
        const int index = std::stoi(record.message.substr(space + 1));
        EXPECT_EQ(index, nextIndex[thread]++) << "thread " << thread;
    }
}

TEST(SignpostInterval, EndEmitsOneDebugRecordWithNameIdAndMonotonicDuration)
{
    platform::ScopedLogCapture capture;
    const platform::Logger logger("test.signpost.end", "performance");
    auto first = logger.beginInterval("EventTapCallback");
    // The shared name is deliberate: overlapping intervals of one name can be told apart only by
    // their ids.
    auto second = logger.beginInterval("EventTapCallback");
    EXPECT_NE(first.id(), second.id());

    const auto measured = first.end();
    // Ending twice is allowed: the second call returns zero and adds no record, as the count of
    // one below confirms. The other interval is still open at that point and so adds nothing
    // either.
    EXPECT_EQ(first.end(), platform::Duration::zero());

    const auto records = recordsOf(capture, "test.signpost.end");
    ASSERT_EQ(records.size(), 1u);
    const auto& record = records.front();
    EXPECT_EQ(record.level, LogLevel::debug);
    EXPECT_EQ(record.category, "performance");
    ASSERT_TRUE(record.signpost.has_value());
    EXPECT_EQ(record.signpost->name, "EventTapCallback");
    EXPECT_EQ(record.signpost->id, first.id());
    // The record holds the very value that end returned, so the caller and the log cannot disagree
    // on the duration.
    EXPECT_EQ(record.signpost->duration, measured);
    EXPECT_GE(measured, platform::Duration::zero());
    EXPECT_TRUE(record.message.starts_with("EventTapCallback "));
    EXPECT_TRUE(record.message.ends_with(" ms"));
}

TEST(SignpostInterval, LiteralNameIsKeptAsItsPointerAndARuntimeNameAsACopy)
{
    platform::ScopedLogCapture capture;
    const platform::Logger logger("test.signpost.names", "performance");
    static constexpr const char* literal = "EventTapCallback";
    auto fixed = logger.beginInterval(literal);
    // Compares addresses, not text: a literal lives as long as the program, so the interval can
    // keep the pointer without copying.
    EXPECT_EQ(fixed.name().data(), literal);

    std::string made = "Action";
    // The argument is a temporary that dies with this statement, and made is cleared next, so only
    // a copy owned by the interval can still read "Action42". The copy must also survive the move,
    // where a view into the old object's string could be left dangling.
    auto copied = logger.beginInterval(made + "42");
    made.clear();
    auto moved = std::move(copied);
    EXPECT_EQ(moved.name(), "Action42");
    moved.end();
    fixed.end();

    const auto records = recordsOf(capture, "test.signpost.names");
    ASSERT_EQ(records.size(), 2u);
    // Records follow the order in which intervals end, not the order in which they began.
    EXPECT_EQ(records[0].signpost->name, "Action42");
    EXPECT_EQ(records[1].signpost->name, "EventTapCallback");
}

TEST(SignpostInterval, EndsOnDestructionAndOnlyOnceWhenMoved)
{
    platform::ScopedLogCapture capture;
    const platform::Logger logger("test.signpost.move", "performance");
    std::uint64_t id = 0;
    {
        auto interval = logger.beginInterval("ApplyConfig");
        id = interval.id();
        // Ownership passes from interval to moved to assigned. Three objects are destroyed at the
        // closing brace, but only the last owner may report, so "ApplyConfig" gives one record
        // with its original id.
        auto moved = std::move(interval);
        platform::SignpostInterval assigned = logger.beginInterval("Replaced");
        assigned = std::move(moved); // ends "Replaced" first
    }
    const auto records = recordsOf(capture, "test.signpost.move");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].signpost->name, "Replaced");
    EXPECT_EQ(records[1].signpost->name, "ApplyConfig");
    EXPECT_EQ(records[1].signpost->id, id);
}

} // namespace
