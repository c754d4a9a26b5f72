// SPDX-License-Identifier: GPL-3.0-or-later
// A move onto another file system for real: the destination is a tmpfs that
// private-mount gives the mover alone, and a file is written into the
// source while the move runs.
#include "tests/Support/ChildDaemon.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

// Builds a small source tree, runs the mover as a child process and checks the result from two
// sides. The destination mount is visible to the child alone, so the test can't look there itself:
// runMover collects what the child prints, and itemsOf turns its item lines into a map that the
// expectations read. The source tree is checked directly on disk once the child has ended.
extern char** environ;

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::FinderTestFolder;
using ::testing::Contains;
using ::testing::HasSubstr;

// What the mover printed, and how it ended.
struct MoverRun {
    // Stays -1 if the pipe or the spawn fails; WIFEXITED is false for that value, so the test's
    // first assertion catches it.
    int status = -1;
    std::vector<std::string> lines;
};

MoverRun runMover(std::vector<std::string> arguments)
{
    MoverRun run;
    int output[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made by dup2 on standard
    // output loses that flag and stays open.
    if (::pipe2(output, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    auto argv = platform::testing::spawnVector(arguments);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // The output is read to end of file before waitpid, as a child blocked on a full pipe would
    // never exit. End of file can arrive only because the parent has closed its own write end
    // above.
    std::string text;
    char buffer[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(output[0]);
    if (spawned != 0)
        return run;
    ::waitpid(pid, &run.status, 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

// "item <path> <type> <mode> <time> <owner> <attributes> <content>" by path.
std::map<std::string, std::vector<std::string>> itemsOf(const MoverRun& run)
{
    std::map<std::string, std::vector<std::string>> items;
    for (const std::string& line : run.lines) {
        if (!line.starts_with("item "))
            continue;
        // Skips the five characters of the prefix. Fields are split at white space, so a path or
        // content with a space in it would spread over several values.
        std::istringstream fields(line.substr(5));
        std::vector<std::string> values;
        for (std::string field; fields >> field;)
            values.push_back(field);
        // The path becomes the key and the rest keeps its order, so front() is the type and back()
        // the last field printed. A path printed twice keeps its later line.
        if (!values.empty())
            items[values.front()] = std::vector<std::string>(values.begin() + 1, values.end());
    }
    return items;
}

// Gives the modification time as whole nanoseconds, for example 1600000000123456789 for the time
// set in the test. lstat reads a link itself, not its target.
std::string timeOf(const fs::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return std::to_string(static_cast<long long>(status.st_mtim.tv_sec) * 1'000'000'000LL + status.st_mtim.tv_nsec);
}

TEST(MoveAcrossDisksTest, EachFileIsCopiedCheckedAndRemovedAndWhatCameMeanwhileStays)
{
    if (::geteuid() != 0) {
        // Under CI a lack of root is a failure, so that the test can't go unnoticed as skipped
        // there.
        if (std::getenv("CI") != nullptr)
            FAIL() << "a private tmpfs needs root, as CI has";
        GTEST_SKIP() << "a private tmpfs needs root";
    }
    FinderTestFolder folder;
    const fs::path project = folder.folder("project");
    const fs::path a = folder.file("project/a.txt", "alpha");
    folder.file("project/sub/b.txt", "beta");
    folder.folder("project/empty");
    fs::create_symlink("a.txt", project / "link");
    ::chmod(a.c_str(), 0640);
    ::chown(a.c_str(), 4321, 4321);
    ASSERT_EQ(::lsetxattr(a.c_str(), "user.origin", "camera", 6, 0), 0);
    // The first entry is the access time, the second the modification time.
    const timespec earlier[2] = {{1'600'000'000, 0}, {1'600'000'000, 123'456'789}};
    ::utimensat(AT_FDCWD, a.c_str(), earlier, AT_SYMLINK_NOFOLLOW);
    // Read back from the file, so the expected value is what the source's file system really
    // stored.
    const std::string aTime = timeOf(a);
    const fs::path disk = folder.folder("other-disk");
    // Only a path so far: the file must not exist before the mover runs.
    const fs::path late = project / "sub" / "late.txt";

    const MoverRun run = runMover({TERVALIN_PRIVATE_MOUNT_PATH, "--tmpfs", disk.string(), MOVE_ACROSS_DISKS_PATH,
                                   project.string(), disk.string(), late.string()});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << ::testing::PrintToString(run.lines);
    EXPECT_THAT(run.lines, Contains("moved 1")) << ::testing::PrintToString(run.lines);
    EXPECT_THAT(run.lines, Contains("failed 0"));

    // The destination holds everything that was there when the move began,
    // with its mode, time, owner and attributes.
    const auto items = itemsOf(run);
    ASSERT_TRUE(items.contains("project/a.txt")) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(items.at("project/a.txt"),
              (std::vector<std::string>{"file", "640", aTime, "4321", "user.origin=camera", "alpha"}));
    // at() throws if the path was not reported, which fails the test.
    EXPECT_EQ(items.at("project/sub/b.txt").back(), "beta");
    EXPECT_EQ(items.at("project/link").back(), "->a.txt");
    EXPECT_EQ(items.at("project/empty").front(), "folder");
    EXPECT_FALSE(items.contains("project/sub/late.txt")) << "written after the copy was made";

    // Of the source only what came during the move is left, in its folders.
    EXPECT_EQ(FinderTestFolder::read(late), "late");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(project / "sub" / "b.txt"));
    // Asks for the link itself: exists() would follow it to the removed a.txt and be false even
    // with the link still there.
    EXPECT_FALSE(fs::is_symlink(project / "link"));
    EXPECT_FALSE(fs::exists(project / "empty"));
    EXPECT_THAT(run.lines, Contains(HasSubstr("note " + (project / "sub").string() + " stays")));
}

} // namespace
} // namespace vantrel::core
