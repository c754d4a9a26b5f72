// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/RecentLogLines.h"

#include <gtest/gtest.h>

namespace {

// Checks the bounded store of recent records, which keeps the newest up to its capacity and
// returns them oldest first, optionally narrowed by a subsystem prefix. recordOf builds records
// that differ only in subsystem and message; messagesOf reduces a snapshot to its texts so that
// whole lists can be compared.
platform::LogRecord recordOf(std::string subsystem, std::string message)
{
    return platform::LogRecord{{}, platform::LogLevel::info, std::move(subsystem), "test", std::move(message), {}};
}

std::vector<std::string> messagesOf(const std::vector<platform::LogRecord>& records)
{
    std::vector<std::string> messages;
    for (const auto& record : records)
        messages.push_back(record.message);
    return messages;
}

TEST(RecentLogLines, KeepsOnlyTheNewestRecordsOldestFirst)
{
    platform::RecentLogLines recent(3);
    for (const char* message : {"1", "2", "3", "4", "5"})
        recent.receive(recordOf("com.caldremon.tervalin.app", message));
    // With room for three, "4" pushes out "1" and "5" pushes out "2".
    EXPECT_EQ(messagesOf(recent.snapshot()), (std::vector<std::string>{"3", "4", "5"}));
}

TEST(RecentLogLines, FiltersBySubsystemPrefix)
{
    platform::RecentLogLines recent(10);
    recent.receive(recordOf("com.caldremon.tervalin.app", "app"));
    recent.receive(recordOf("org.other.daemon", "other"));
    recent.receive(recordOf("com.caldremon.tervalin.input-agent", "agent"));
    // This subsystem is a prefix of the filter below, not the other way round, so it must not
    // match.
    recent.receive(recordOf("com.caldremon", "short"));

    EXPECT_EQ(messagesOf(recent.snapshot("com.caldremon.tervalin")), (std::vector<std::string>{"app", "agent"}));
    EXPECT_EQ(messagesOf(recent.snapshot()).size(), 4u);
}

TEST(RecentLogLines, ZeroCapacityKeepsNothing)
{
    // With zero capacity there is nothing to evict, and the new record must not be kept either.
    platform::RecentLogLines recent(0);
    recent.receive(recordOf("com.caldremon.tervalin.app", "dropped"));
    EXPECT_TRUE(recent.snapshot().empty());
}

} // namespace
