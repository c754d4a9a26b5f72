// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/LogRecord.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// 2026-12-12T13:48:26.123Z
const platform::WallTime sampleTime = platform::WallTime(std::chrono::seconds(1797083306)) + 123ms + 900us;

// One row holds the level and message that vary and the whole line expected; time, subsystem and
// category are the same for each row.
struct LineCase {
    platform::LogLevel level;
    std::string message;
    std::string expected;
};

class FormatLogLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FormatLogLineTest, WritesOneLineWithUtcMillisecondsLevelSubsystemAndCategory)
{
    const LineCase& row = GetParam();
    const platform::LogRecord record{sampleTime, row.level, "com.caldremon.tervalin.app", "app", row.message, {}};
    // sampleTime ends in 123 ms and 900 us, yet the line shows .123: the rest is cut off, not
    // rounded up to .124.
    EXPECT_EQ(platform::formatLogLine(record), row.expected);
}

// Line breaks and other control bytes are escaped so that a record stays on one line, while tab
// and UTF-8 bytes pass unchanged. The zero byte is appended by count because a string built from a
// plain literal would end there.
INSTANTIATE_TEST_SUITE_P(Rows, FormatLogLineTest,
    ::testing::Values(
        LineCase{platform::LogLevel::notice, "started",
            "2026-12-12T13:48:26.123Z notice [com.caldremon.tervalin.app:app] started"},
        LineCase{platform::LogLevel::debug, "", "2026-12-12T13:48:26.123Z debug [com.caldremon.tervalin.app:app] "},
        LineCase{platform::LogLevel::fault, "two\nlines\r",
            "2026-12-12T13:48:26.123Z fault [com.caldremon.tervalin.app:app] two\\nlines\\r"},
        LineCase{platform::LogLevel::error, std::string("bell\a nul", 9) + std::string(1, '\0') + "\ttab",
            "2026-12-12T13:48:26.123Z error [com.caldremon.tervalin.app:app] bell\\x07 nul\\x00\ttab"},
        LineCase{platform::LogLevel::info, "caf\xc3\xa9",
            "2026-12-12T13:48:26.123Z info [com.caldremon.tervalin.app:app] caf\xc3\xa9"}));

} // namespace
