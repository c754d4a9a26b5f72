// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

using platform::LogLevel;
using namespace std::chrono_literals;

// Points file descriptor 2 at a pipe for the life of the fixture, so the test
// reads what the log router really wrote.
class StderrLogTest : public ::testing::Test {
protected:
    // Saves a duplicate of the real stderr before descriptor 2 is replaced. Closing the original
    // write end afterwards leaves descriptor 2 as the pipe's write end here, so restoring stderr
    // is what gives the reader its end of file.
    void SetUp() override
    {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        readEnd_ = ends[0];
        savedStderr_ = ::dup(STDERR_FILENO);
        ASSERT_GE(savedStderr_, 0);
        ASSERT_EQ(::dup2(ends[1], STDERR_FILENO), STDERR_FILENO);
        ::close(ends[1]);
    }

    // GoogleTest calls this even when SetUp or the test failed early, so each step must cope with
    // a half-built fixture. Stderr is restored before the join, because the reader returns only
    // when the write end is closed; joining first would hang.
    void TearDown() override
    {
        restoreStderr();
        if (reader_.joinable())
            reader_.join();
        ::close(readEnd_);
        // The minimum level belongs to the whole process and would otherwise carry over into later
        // tests.
        platform::LogRouter::setStderrMinimumLevel(LogLevel::info);
    }

    void restoreStderr()
    {
        // A value of -1 means already restored, which lets both collect and TearDown call this.
        if (savedStderr_ >= 0) {
            ::dup2(savedStderr_, STDERR_FILENO);
            ::close(savedStderr_);
            savedStderr_ = -1;
        }
    }

    // Drains the pipe on a thread of its own until every writer is gone.
    void startReading()
    {
        reader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                const ssize_t count = ::read(readEnd_, buffer, sizeof buffer);
                // Zero is end of file, reached when the last write end closes; a read error ends
                // the thread too.
                if (count <= 0)
                    return;
                // output_ has no lock: the reader alone touches it until the join in collect, and
                // the test reads it only after that.
                output_.append(buffer, static_cast<std::size_t>(count));
            }
        });
    }

    // Everything written to stderr so far.
    std::string collect()
    {
        if (!reader_.joinable())
            startReading();
        // The order matters. The reader must already be draining, or a full pipe would stall the
        // flush; the flush must come before stderr is restored, so that queued lines still reach
        // the pipe; and restoring must come before the join, which waits for end of file.
        EXPECT_TRUE(platform::LogRouter::flushStderr(5s));
        restoreStderr();
        reader_.join();
        return output_;
    }

    int readEnd_ = -1;
    int savedStderr_ = -1;
    std::thread reader_;
    std::string output_;
};

TEST_F(StderrLogTest, WritesInfoAndAboveButNotDebugByDefault)
{
    const platform::Logger logger("test.stderr.default", "core");
    logger.debug("hidden debug");
    logger.info("visible info");
    // An ended interval is a debug record, so the default minimum hides it as well.
    logger.beginInterval("HiddenSignpost").end();
    logger.error("visible error");

    const std::string output = collect();
    EXPECT_NE(output.find(" info [test.stderr.default:core] visible info\n"), std::string::npos) << output;
    EXPECT_NE(output.find(" error [test.stderr.default:core] visible error\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("hidden"), std::string::npos) << output;
    // Needs a check of its own, since the search for "hidden" is case-sensitive and would miss
    // this name.
    EXPECT_EQ(output.find("HiddenSignpost"), std::string::npos) << output;
}

TEST_F(StderrLogTest, MinimumLevelAdmitsDebugAndSignpostsOrCutsInfo)
{
    const platform::Logger logger("test.stderr.minimum", "performance");
    platform::LogRouter::setStderrMinimumLevel(LogLevel::debug);
    logger.debug("debug now shown");
    logger.beginInterval("ShownSignpost").end();
    // Raising the minimum must not take back lines already accepted: the debug lines above are
    // still expected in the output.
    platform::LogRouter::setStderrMinimumLevel(LogLevel::error);
    logger.notice("notice now hidden");
    logger.error("error still shown");

    const std::string output = collect();
    EXPECT_NE(output.find("debug now shown"), std::string::npos) << output;
    EXPECT_NE(output.find("] ShownSignpost "), std::string::npos) << output;
    EXPECT_EQ(output.find("notice now hidden"), std::string::npos) << output;
    EXPECT_NE(output.find("error still shown"), std::string::npos) << output;
}

TEST_F(StderrLogTest, QuietCaptureKeepsStderrSilentButPassThroughDoesNot)
{
    const platform::Logger logger("test.stderr.capture", "core");
    {
        platform::ScopedLogCapture quiet;
        logger.error("swallowed");
        {
            // One quiet capture is enough to silence stderr, even when a capture nested inside it
            // passes lines through.
            platform::ScopedLogCapture passThrough(platform::ScopedLogCapture::Stderr::passThrough);
            logger.error("still swallowed by the outer capture");
        }
        EXPECT_EQ(quiet.records().size(), 2u);
    }
    {
        platform::ScopedLogCapture passThrough(platform::ScopedLogCapture::Stderr::passThrough);
        logger.error("passed through");
    }
    const std::string output = collect();
    // Both silenced messages contain this word, so one search covers them.
    EXPECT_EQ(output.find("swallowed"), std::string::npos) << output;
    EXPECT_NE(output.find("passed through"), std::string::npos) << output;
}

TEST_F(StderrLogTest, AStalledStderrNeverBlocksTheCallerAndReportsWhatItDropped)
{
    // Nobody reads the pipe yet: once its buffer is full the writer thread
    // blocks, and the callers must carry on regardless.
    const platform::Logger logger("test.stderr.stalled", "core");
    const std::string padding(200, 'x');
    // The padding alone comes to 20000 * 200 = 4000000 bytes, far more than a pipe normally
    // buffers.
    for (int index = 0; index < 20000; ++index)
        logger.notice(padding);
    logger.notice("after the burst");

    const std::string output = collect();
    EXPECT_NE(output.find(" log lines dropped: standard error could not keep up\n"), std::string::npos);
    // The bound leaves out the time, level and subsystem on each line. Had all lines been written
    // the output would exceed it, so a smaller size proves that some were dropped.
    EXPECT_LT(output.size(), 20000u * padding.size());
}

} // namespace
