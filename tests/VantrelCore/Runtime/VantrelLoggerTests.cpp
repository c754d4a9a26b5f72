// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Runtime/VantrelSignpostLog.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace vantrel::core {
namespace {

// Checks which subsystem and category each shared log handle carries, and that records arrive
// under them. A table pairs every accessor with its expected strings, and one parameterised test
// calls the accessor, logs through it and reads the record back from a ScopedLogCapture. Two
// further tests cover the identity of a handle across threads and the single record left by a
// timed interval.
struct Handle {
    const char* member;
    // A pointer to the accessor, so the handle is fetched inside the test and not while the static
    // table is being set up.
    const platform::Logger& (*logger)();
    const char* subsystem;
    const char* category;
};

class VantrelLoggerHandleTest : public ::testing::TestWithParam<Handle> {};

TEST_P(VantrelLoggerHandleTest, LogsUnderItsSubsystemAndCategory)
{
    const Handle& handle = GetParam();
    const platform::Logger& logger = handle.logger();
    EXPECT_EQ(logger.subsystem(), handle.subsystem);
    EXPECT_EQ(logger.category(), handle.category);

    // Must exist before the notice is logged, as it is what collects the record.
    platform::ScopedLogCapture capture;
    logger.notice("agent started");
    auto records = capture.records();
    // Stops the test here on a wrong count, because the lines below index the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, handle.subsystem);
    EXPECT_EQ(records[0].category, handle.category);
    EXPECT_EQ(records[0].message, "agent started");
}

// Neither string identifies a handle alone: both agents use the category "agent", and each
// signpost log shares its agent's subsystem and differs only in the category "performance".
const Handle handles[] = {
    {"app", &VantrelLogger::app, "com.caldremon.tervalin.app", "app"},
    {"inputAgent", &VantrelLogger::inputAgent, "com.caldremon.tervalin.input-agent", "agent"},
    {"windowAgent", &VantrelLogger::windowAgent, "com.caldremon.tervalin.window-agent", "agent"},
    {"core", &VantrelLogger::core, "com.caldremon.tervalin.core", "core"},
    {"permissions", &VantrelLogger::permissions, "com.caldremon.tervalin.permissions", "permissions"},
    {"ipc", &VantrelLogger::ipc, "com.caldremon.tervalin.ipc", "ipc"},
    {"finderSync", &VantrelLogger::finderSync, "com.caldremon.tervalin.finder-sync", "extension"},
    {"inputAgentSignposts", &VantrelSignpostLog::inputAgent, "com.caldremon.tervalin.input-agent", "performance"},
    {"windowAgentSignposts", &VantrelSignpostLog::windowAgent, "com.caldremon.tervalin.window-agent", "performance"},
};

// The member name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Roles, VantrelLoggerHandleTest, ::testing::ValuesIn(handles),
    [](const auto& test) { return std::string(test.param.member); });

TEST(VantrelLoggerTest, EveryThreadGetsTheSameHandle)
{
    const platform::Logger* seen[2] = {};
    // Each thread writes its own slot and is joined before the slots are read, so the array needs
    // no lock.
    std::thread first([&] { seen[0] = &VantrelLogger::inputAgent(); });
    std::thread second([&] { seen[1] = &VantrelLogger::inputAgent(); });
    first.join();
    second.join();

    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &VantrelLogger::inputAgent());
}

TEST(VantrelSignpostLogTest, AnEventTapCallbackIsTimedAsOneNamedInterval)
{
    platform::ScopedLogCapture capture;
    {
        // The interval needs a name to last until the closing brace; an unnamed result would be
        // destroyed at the end of this statement. The block ends it before the records are read.
        auto interval = VantrelSignpostLog::inputAgent().beginInterval(VantrelSignpostLog::eventTapCallback);
    }
    auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, "com.caldremon.tervalin.input-agent");
    EXPECT_EQ(records[0].category, "performance");
    ASSERT_TRUE(records[0].signpost);
    EXPECT_EQ(records[0].signpost->name, "EventTapCallback");
}

} // namespace
} // namespace vantrel::core
