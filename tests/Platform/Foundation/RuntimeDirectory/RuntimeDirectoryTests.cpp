// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

#include "tests/Support/TestRequirement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks how userRuntimeDirectory makes or accepts "tervalin" inside a session directory, and
// which paths ensurePrivateDirectory refuses. Each test works in a fresh temporary base that SetUp
// makes and TearDown removes. Refusals go through expectRefused, which wants a
// RuntimeDirectoryError that carries the path and a fitting reason.
class RuntimeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tervalin-rtdir-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }

    static mode_t modeOf(const fs::path& path)
    {
        // lstat does not follow a symbolic link, so the mode is that of the path itself.
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    }

    // The message must name the path and say why, or nobody can fix it.
    static void expectRefused(const fs::path& path, const std::string& reasonFragment)
    {
        try {
            platform::ensurePrivateDirectory(path);
            ADD_FAILURE() << "accepted " << path;
        } catch (const platform::RuntimeDirectoryError& error) {
            EXPECT_EQ(error.path(), path);
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(reasonFragment), std::string::npos) << error.what();
        }
    }

    fs::path base_;
};

TEST_F(RuntimeDirectoryTest, CreatesAMissingDirectoryWithOwnerOnlyMode)
{
    // With no mask the directory gets exactly the mode the code asks for; a usual mask could hide
    // one that is too wide. The mask belongs to the whole process, so it is put back at once.
    const mode_t previousMask = ::umask(0);
    const fs::path made = platform::userRuntimeDirectory(base_);
    ::umask(previousMask);

    EXPECT_EQ(made, base_ / "tervalin");
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(modeOf(made), 0700u);
}

TEST_F(RuntimeDirectoryTest, AcceptsAnExistingPrivateDirectoryAgain)
{
    const fs::path first = platform::userRuntimeDirectory(base_);
    EXPECT_EQ(platform::userRuntimeDirectory(base_), first);
}

TEST_F(RuntimeDirectoryTest, FollowsXdgRuntimeDirFromTheEnvironment)
{
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer from getenv. An empty optional means the
    // variable was unset, which differs from set but empty.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
    const fs::path made = platform::userRuntimeDirectory();
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(made, base_ / "tervalin");
}

TEST_F(RuntimeDirectoryTest, NeverCreatesAMissingSessionDirectory)
{
    const fs::path missing = base_ / "no-such-session";
    EXPECT_THROW(platform::userRuntimeDirectory(missing), platform::RuntimeDirectoryError);
    // Only the "tervalin" level may be created; a missing parent is an error and stays missing.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(RuntimeDirectoryTest, RefusesADirectoryOthersMayEnter)
{
    // Group access in the first two, access for others in the last two; 0701 grants no more than
    // passing through.
    for (const mode_t mode : {0770, 0750, 0705, 0701}) {
        // to_string writes decimal, so 0770 gives "mode-504"; the names need only differ.
        const fs::path path = base_ / ("mode-" + std::to_string(mode));
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        // chmod sets the mode exactly, whereas mkdir's is cut by the umask.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        expectRefused(path, "mode");
    }
}

TEST_F(RuntimeDirectoryTest, RefusesASymbolicLinkEvenToAPrivateDirectory)
{
    const fs::path target = base_ / "real";
    // The target would pass by itself, so the refusal can only come from the link.
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    const fs::path link = base_ / "tervalin";
    fs::create_directory_symlink(target, link);
    expectRefused(link, "symbolic link");
}

TEST_F(RuntimeDirectoryTest, RefusesAFileInThePlaceOfTheDirectory)
{
    const fs::path path = base_ / "tervalin";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    expectRefused(path, "not a directory");
}

TEST_F(RuntimeDirectoryTest, RefusesADirectoryOwnedByAnotherUser)
{
    TERVALIN_REQUIRE(::geteuid() == 0, "needs root to hand a directory to another user");
    const fs::path path = base_ / "tervalin";
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // The mode stays 0700, so the owner is the only thing wrong.
    ASSERT_EQ(::chown(path.c_str(), 12345, 12345), 0);
    expectRefused(path, "uid 12345");
}

} // namespace
