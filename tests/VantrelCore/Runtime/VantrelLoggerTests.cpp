#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Runtime/VantrelSignpostLog.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace vantrel::core {
namespace {

struct Handle {
    const char* member;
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

    platform::ScopedLogCapture capture;
    logger.notice("agent started");
    auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, handle.subsystem);
    EXPECT_EQ(records[0].category, handle.category);
    EXPECT_EQ(records[0].message, "agent started");
}

INSTANTIATE_TEST_SUITE_P(
    Roles, VantrelLoggerHandleTest,
    ::testing::Values(Handle{"app", &VantrelLogger::app, "com.caldremon.tervalin.app", "app"},
                      Handle{"inputAgent", &VantrelLogger::inputAgent, "com.caldremon.tervalin.input-agent", "agent"},
                      Handle{"windowAgent", &VantrelLogger::windowAgent, "com.caldremon.tervalin.window-agent", "agent"},
                      Handle{"core", &VantrelLogger::core, "com.caldremon.tervalin.core", "core"},
                      Handle{"permissions", &VantrelLogger::permissions, "com.caldremon.tervalin.permissions", "permissions"},
                      Handle{"ipc", &VantrelLogger::ipc, "com.caldremon.tervalin.ipc", "ipc"},
                      Handle{"finderSync", &VantrelLogger::finderSync, "com.caldremon.tervalin.finder-sync", "extension"},
                      Handle{"inputAgentSignposts", &VantrelSignpostLog::inputAgent, "com.caldremon.tervalin.input-agent",
                             "performance"},
                      Handle{"windowAgentSignposts", &VantrelSignpostLog::windowAgent,
                             "com.caldremon.tervalin.window-agent", "performance"}),
    [](const auto& test) { return std::string(test.param.member); });

TEST(VantrelLoggerTest, EveryThreadGetsTheSameHandle)
{
    const platform::Logger* seen[2] = {};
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
