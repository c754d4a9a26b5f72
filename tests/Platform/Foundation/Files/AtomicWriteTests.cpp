// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/ChildProcess.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test an empty directory with one target path in it. As nothing else belongs there, a
// leftover temporary file shows up in strayItems().
class AtomicWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The umask belongs to the whole process, so the old one is kept and restored in
        // TearDown(); a fixed value makes the modes independent of the caller's shell.
        previousUmask = ::umask(022);
        fs::create_directory(directory);
    }
    void TearDown() override { ::umask(previousUmask); }

    // Everything in the directory except the target itself.
    std::vector<fs::path> strayItems() const
    {
        std::vector<fs::path> stray;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.path() != target)
                stray.push_back(entry.path());
        return stray;
    }

    // Runs `operation` in a child whose file-size limit is `limit` bytes and
    // returns "<failed step> <errno>" of the FileError it threw.
    std::string failureUnderFileSizeLimit(rlim_t limit, const std::function<void()>& operation)
    {
        // The limit is set in a child because lowering the hard limit cannot be undone without
        // privileges and would affect all later tests.
        return testing::runInChild([&](int report) {
            // By default this signal would kill the child; when it is ignored, the write fails
            // with EFBIG instead.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit capped{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &capped);
            // Stays as it is if the operation succeeds, so a missing failure is readable in the
            // comparison. An exception other than FileError ends the child with nothing reported.
            std::string outcome = "no error";
            try {
                operation();
            } catch (const FileError& error) {
                // For example "write 27" on Linux, where EFBIG is 27.
                outcome = error.operation() + " " + std::to_string(error.code().value());
            }
            [[maybe_unused]] const auto written = ::write(report, outcome.data(), outcome.size());
        });
    }

    // Members are initialized in this order: `directory` is built from `home`, and `target` from
    // `directory`.
    testing::TemporaryHome home;
    LinuxFileManager files;
    fs::path directory = home.root() / "store";
    fs::path target = directory / "config.json";
    mode_t previousUmask = 0;
};

TEST_F(AtomicWriteTest, ReplacesContentWithTheRequestedModeAndLeavesNothingElse)
{
    files.writeFileAtomically(target, "first", 0600);
    EXPECT_EQ(files.readFile(target), "first");
    EXPECT_EQ(files.attributes(target).permissions, 0600u);

    // The mode goes from 0600 to 0644, which shows that it comes from the request and not from the
    // file being replaced.
    files.writeFileAtomically(target, "second, longer than the first", 0644);
    EXPECT_EQ(files.readFile(target), "second, longer than the first");
    EXPECT_EQ(files.attributes(target).permissions, 0644u);

    // Empty content is a valid write and must not leave the old bytes behind.
    files.writeFileAtomically(target, "", 0640);
    EXPECT_EQ(files.readFile(target), "");
    EXPECT_TRUE(strayItems().empty());
}

// Content made piece by piece, in pieces that straddle the megabytes where
// the disk is asked to start, arrives whole and in order; a writer that
// refuses what it made leaves the old file and nothing else.
TEST_F(AtomicWriteTest, ContentWrittenInPiecesArrivesWholeAndARefusalLeavesTheOldFile)
{
    files.writeFileAtomically(target, "old");
    std::string expected;
    files.writeFileInPieces(
        target,
        [&](FilePieces& pieces) {
            for (std::size_t piece = 0; piece < 30; ++piece) {
                // Piece 0 is empty, piece 7 is 2.5 MiB and spans several megabytes by itself, and
                // the others stay below 400000 bytes, for example 11 * 37813 % 400000 = 15943.
                // Together they make 8005404 bytes.
                const std::size_t size = piece == 7 ? (5u << 20) / 2 : (piece * 37813) % 400000;
                std::string bytes(size, '\0');
                // The bytes depend on both the piece and the offset, and 251 divides no power of
                // two, so swapped or shifted blocks do not look alike.
                for (std::size_t i = 0; i < size; ++i)
                    bytes[i] = static_cast<char>(piece * 31 + i % 251);
                pieces.append(bytes);
                expected += bytes;
            }
        },
        0600);
    // Guards the test itself: with smaller pieces the content might no longer cross enough
    // megabytes.
    ASSERT_GT(expected.size(), 6u << 20);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of content.
    EXPECT_TRUE(files.readFile(target) == expected);
    EXPECT_EQ(files.attributes(target).permissions, 0600u);

    EXPECT_THROW(files.writeFileInPieces(target,
                                         [](FilePieces& pieces) {
                                             // Appends 3 MiB before throwing, so the refusal comes
                                             // after a good deal of content was handed over. The
                                             // writer's own exception must reach the caller.
                                             pieces.append(std::string(3u << 20, 'x'));
                                             throw std::runtime_error("does not check out");
                                         }),
                 std::runtime_error);
    EXPECT_TRUE(files.readFile(target) == expected);
    EXPECT_TRUE(strayItems().empty());
}

TEST_F(AtomicWriteTest, FailedRenameLeavesTargetUntouchedAndRemovesTemporaryFile)
{
    // A non-empty directory cannot be replaced by a file: the failure comes
    // at the rename, after the temporary file was written and synced.
    fs::create_directory(target);
    files.createFile(target / "inside", "kept");

    try {
        files.writeFileAtomically(target, "new");
        FAIL() << "expected a FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), "rename");
        EXPECT_EQ(error.destination(), target);
        EXPECT_EQ(error.code(), std::errc::is_a_directory);
        // The temporary file's name is not known beforehand, so the expected message takes it from
        // the error.
        EXPECT_EQ(std::string(error.what()),
                  "rename " + error.path().string() + " -> " + target.string() + ": Is a directory");
    }
    // The directory in the way keeps its content, and the temporary file beside it is gone.
    EXPECT_EQ(files.readFile(target / "inside"), "kept");
    EXPECT_TRUE(strayItems().empty());
}

TEST_F(AtomicWriteTest, FailedWriteLeavesOldContentAndNoTemporaryFile)
{
    files.writeFileAtomically(target, "old");
    const std::string large(1 << 20, 'x');

    // The content is 1 MiB and the limit 64 KiB, so the write fails partway, with part of the data
    // already in the temporary file.
    EXPECT_EQ(failureUnderFileSizeLimit(64 * 1024, [&] { files.writeFileAtomically(target, large); }),
              "write " + std::to_string(EFBIG));
    EXPECT_EQ(files.readFile(target), "old");
    EXPECT_TRUE(strayItems().empty());
}

TEST_F(AtomicWriteTest, ParentThatIsAFileFailsAtCreatingTheTemporaryFile)
{
    files.createFile(directory / "plain", "x");
    try {
        // The temporary file goes into the target's parent. Here that is a plain file, so the very
        // first step fails.
        files.writeFileAtomically(directory / "plain" / "child", "data");
        FAIL() << "expected a FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.operation(), "create temporary");
        EXPECT_EQ(error.code(), std::errc::not_a_directory);
    }
}

TEST_F(AtomicWriteTest, CreatingNeverReplacesAndLeavesNothingBehindOnFailure)
{
    files.createFileAtomically(target, "made", 0600);
    EXPECT_EQ(files.readFile(target), "made");
    EXPECT_EQ(files.attributes(target).permissions, 0600u);

    // Whatever is at the path by then, a file or a dangling link, is kept.
    try {
        files.createFileAtomically(target, "other");
        FAIL() << "expected a FileError";
    } catch (const FileError& error) {
        // The failed step is the creation under the final name, not "create temporary" as in the
        // test above.
        EXPECT_EQ(error.operation(), "create");
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    EXPECT_EQ(files.readFile(target), "made");

    const fs::path link = directory / "link.png";
    // fs::exists() follows links and reports a dangling one as absent, so looking that way before
    // creating would miss it.
    fs::create_symlink(directory / "nowhere", link);
    EXPECT_THROW(files.createFileAtomically(link, "other"), FileError);
    EXPECT_TRUE(fs::is_symlink(link));
    // Nothing was created through the link either.
    EXPECT_FALSE(fs::exists(directory / "nowhere"));

    const std::string large(1 << 20, 'x');
    // With no older file to fall back on, a failed creation must leave no partial file under the
    // new name.
    EXPECT_EQ(failureUnderFileSizeLimit(64 * 1024, [&] { files.createFileAtomically(directory / "big", large); }),
              "write " + std::to_string(EFBIG));
    EXPECT_FALSE(fs::exists(directory / "big"));
    // strayItems() counts everything but the target, so the test's own link has to go first.
    fs::remove(link);
    EXPECT_TRUE(strayItems().empty());
}

// A writer killed at an arbitrary moment must leave one of the complete
// versions, never a truncated or mixed file.
TEST_F(AtomicWriteTest, InterruptedWriteLeavesOldOrNewContentWhole)
{
    // The two versions differ in letter and in length, 2 MiB and 3 MiB, so a truncated file or a
    // mix of both equals neither.
    const std::string contentA(2 << 20, 'A');
    const std::string contentB(3 << 20, 'B');
    files.writeFileAtomically(target, contentA);

    const auto seed = std::random_device{}();
    // A failure prints the seed, which repeats the random choices but not the exact timing.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    for (int round = 0; round < 30; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(pipeFds[0]);
            try {
                // Runs until the kill, and starts with B because the target holds A before the
                // first round. An exception ends the child with status 1, so it never returns into
                // the test framework.
                for (unsigned n = 0;; ++n) {
                    files.writeFileAtomically(target, n % 2 == 0 ? contentB : contentA);
                    // One byte tells the parent that one more write is complete.
                    [[maybe_unused]] const auto written = ::write(pipeFds[1], "w", 1);
                }
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(pipeFds[1]);

        // Wait for a random number of finished writes, then stop the writer
        // after a random short spin so the kill lands in different steps.
        const int writes = std::uniform_int_distribution<int>(1, 3)(random);
        // The parent has closed its own write end, so if the writer dies the read sees the end of
        // the pipe at once and does not wait out the 10 seconds.
        for (int i = 0; i < writes; ++i)
            ASSERT_TRUE(testing::readOneByte(pipeFds[0], 10s)) << "writer stalled";
        const auto spinUntil = std::chrono::steady_clock::now() +
                               std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random));
        while (std::chrono::steady_clock::now() < spinUntil) {
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        // Once the child is reaped, it can no longer change the target while the content is read.
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ::close(pipeFds[0]);
        // A writer that exited by itself was not interrupted, so the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed on its own";

        // A killed writer cannot remove its temporary file, so this test checks only the target
        // and not strayItems().
        const std::string content = files.readFile(target);
        ASSERT_TRUE(content == contentA || content == contentB)
            << "round " << round << ": " << content.size() << " bytes of mixed content";
    }
}

} // namespace
} // namespace platform
