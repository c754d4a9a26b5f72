// SPDX-License-Identifier: GPL-3.0-or-later
#include "IpcTestSupport.h"

#include "Platform/IPC/PeerRequirement.h"
#include "Platform/IPC/ServiceSocket.h"
#include "tests/Support/TestRequirement.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

using testing::TemporaryDirectory;

// Checks which peers a PeerRequirement admits, and what its verdict says about those it refuses.
// The plain tests use a connected socket pair whose ends both belong to this process, so the peer
// examined through the near end is the test program itself. Where the peer must be another
// process, ForkedPeer forks a child that connects to a listening socket. ProgramFolderPermissions
// keeps the peer the same and varies the modes and links of the folder and file that the
// requirement names.
struct SocketPair {
    SocketPair()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            throw std::runtime_error("socketpair failed");
        near.reset(fds[0]);
        far.reset(fds[1]);
    }
    OwnedFd near;
    OwnedFd far;
};

TEST(PeerRequirement, AdmitsAPeerRunningTheNamedProgram)
{
    SocketPair pair;
    const auto verdict = testing::thisProgram().check(pair.near.get());
    EXPECT_TRUE(verdict.admitted) << verdict.reason;
    EXPECT_EQ(verdict.pid, ::getpid());
    EXPECT_EQ(std::filesystem::path(verdict.executable), testing::testExecutable());
}

TEST(PeerRequirement, RefusesAPeerRunningAnyOtherProgram)
{
    SocketPair pair;
    const auto verdict = testing::anotherProgram().check(pair.near.get());
    EXPECT_FALSE(verdict.admitted);
    // A refusal on account of the program must not look like a hang-up, so gone stays false.
    EXPECT_FALSE(verdict.gone);
    EXPECT_EQ(verdict.pid, ::getpid());
    // The reason names the program that was found, not the one that was asked for.
    EXPECT_NE(verdict.reason.find(testing::testExecutable().string()), std::string::npos) << verdict.reason;
}

// A listener that refuses us closes its end, maybe before our own check
// of it is done: that is not the listener's being another program.
TEST(PeerRequirement, APeerThatHungUpBeforeTheCheckIsGoneNotAnotherProgram)
{
    SocketPair pair;
    // The requirement would admit this peer, so the closed far end is the only thing that can make
    // the check fail.
    pair.far.reset();
    const auto verdict = testing::thisProgram().check(pair.near.get());
    EXPECT_FALSE(verdict.admitted);
    EXPECT_TRUE(verdict.gone) << verdict.reason;
}

TEST(PeerRequirement, AnEmptyRequirementAdmitsNobody)
{
    SocketPair pair;
    EXPECT_TRUE(PeerRequirement{}.admitsNobody());
    // A folder without any programs counts as empty too; it does not mean every program in that
    // folder.
    EXPECT_TRUE(PeerRequirement("/usr", {}).admitsNobody());
    EXPECT_FALSE(PeerRequirement{}.check(pair.near.get()).admitted);
    EXPECT_FALSE(PeerRequirement("/usr", {}).check(pair.near.get()).admitted);
}

TEST(PeerRequirement, RefusesProgramPathsThatLeaveTheFolder)
{
    // The folder must be absolute, while each program must be a non-empty relative path that does
    // not climb out of it. Breaking these rules throws on construction, before any peer is
    // checked.
    EXPECT_THROW(PeerRequirement("relative/root", {"x"}), std::invalid_argument);
    EXPECT_THROW(PeerRequirement("/root", {"/bin/sh"}), std::invalid_argument);
    EXPECT_THROW(PeerRequirement("/root", {"../../bin/sh"}), std::invalid_argument);
    EXPECT_THROW(PeerRequirement("/root", {""}), std::invalid_argument);
}

// A peer that connects from a forked child over an abstract socket (no file
// permissions get in the way when the child changes its user).
class ForkedPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Abstract names are not kept apart by folders, so the process id and a counter make each
        // one unique across parallel runs and across the tests of one run.
        name_ = "tervalin-peer-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++);
        address_.sun_family = AF_UNIX;
        // The first byte of sun_path stays zero, which is what marks the address as abstract; the
        // name follows it.
        std::memcpy(address_.sun_path + 1, name_.data(), name_.size());
        listening_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::bind(listening_.get(), address(), addressLength()), 0);
        // The backlog lets a child finish connecting, and even exit, before acceptPeer() is
        // called.
        ASSERT_EQ(::listen(listening_.get(), 4), 0);
    }

    // The child connects, writes one byte, then runs `afterConnect`.
    pid_t spawnPeer(const std::function<void()>& beforeConnect, const std::function<void()>& afterConnect)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Runs before connecting because the kernel records the peer's user at that moment; a
            // later change of user would not show.
            beforeConnect();
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, address(), addressLength()) != 0)
                ::_exit(3);
            // The child leaves through _exit, here and on failure, so it never returns into the
            // test framework it was forked from. Exit code 3 means it could not connect.
            afterConnect();
            ::_exit(0);
        }
        return pid;
    }

    OwnedFd acceptPeer() { return OwnedFd(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC)); }

    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&address_); }
    // The length marks where an abstract name ends, so unused zero bytes must not be included. A
    // 25-character name gives 2 + 1 + 25 = 28 on Linux.
    socklen_t addressLength() const { return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name_.size()); }

    // Gives the raw wait status: 0 for a clean exit, but 768, not 3, for exit code 3.
    static int waitFor(pid_t pid)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    static inline int counter_ = 0;
    std::string name_;
    sockaddr_un address_{};
    OwnedFd listening_;
};

TEST_F(ForkedPeer, APeerOfAnotherUserIsRefusedEvenWhenItRunsTheProgram)
{
    TERVALIN_REQUIRE(::geteuid() == 0, "needs root to run a peer as another user");
    // Holds the child alive during the check: its read blocks until the last write end is closed.
    // The child closes its own copy of that end first, or it would wait for itself.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t pid = spawnPeer(
        [] {
            // The group is changed first, since after giving up root the process may no longer
            // change it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(4);
        },
        [&] {
            ::close(gate[1]);
            char byte;
            [[maybe_unused]] auto got = ::read(gate[0], &byte, 1); // stay alive while being checked
        });
    ::close(gate[0]);
    auto connection = acceptPeer();
    const auto verdict = testing::thisProgram().check(connection.get());
    ::close(gate[1]);
    // The gate must be closed before this wait, or child and parent would wait for each other.
    waitFor(pid);
    EXPECT_FALSE(verdict.admitted);
    EXPECT_EQ(verdict.pid, pid);
    EXPECT_NE(verdict.reason.find("uid 65534"), std::string::npos) << verdict.reason;
}

TEST_F(ForkedPeer, APeerThatHasDiedIsRefused)
{
    const pid_t pid = spawnPeer([] {}, [] {});
    // The child is dead and reaped before its connection is accepted. The zero status also shows
    // that it did connect.
    ASSERT_EQ(waitFor(pid), 0);
    auto connection = acceptPeer();
    const auto verdict = testing::thisProgram().check(connection.get());
    EXPECT_FALSE(verdict.admitted);
    EXPECT_TRUE(verdict.gone) << verdict.reason;
}

TEST_F(ForkedPeer, ALivingForkedPeerOfTheSameProgramIsAdmitted)
{
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    // A forked child that does not call exec still runs the same executable, so it meets the
    // requirement although its pid differs from ours.
    const pid_t pid = spawnPeer([] {},
                                [&] {
                                    ::close(gate[1]);
                                    char byte;
                                    [[maybe_unused]] auto got = ::read(gate[0], &byte, 1);
                                });
    ::close(gate[0]);
    auto connection = acceptPeer();
    const auto verdict = testing::thisProgram().check(connection.get());
    ::close(gate[1]);
    waitFor(pid);
    EXPECT_TRUE(verdict.admitted) << verdict.reason;
    EXPECT_EQ(verdict.pid, pid);
}

// The test program linked into a private program folder, so that the
// folder's permissions can be varied while the peer still runs the named
// file. The folder lies beside the test program: a hard link cannot cross
// file systems, and the temporary folder may be on another.
class ProgramFolderPermissions : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = directory_.path() / "tervalin";
        // The umask can take bits away from a new folder, so the mode is set outright afterwards.
        std::filesystem::create_directories(root_);
        ::chmod(root_.c_str(), 0755);
        // A hard link is a second name for the same file, so the running test program really is
        // the program named in the folder.
        ASSERT_EQ(::link(testing::testExecutable().c_str(), (root_ / program_).c_str()), 0)
            << "cannot hard-link the test program: " << std::strerror(errno);
    }

    // Builds a new requirement each time, so that every check sees the folder as it is now.
    PeerVerdict check() const
    {
        SocketPair pair;
        return PeerRequirement(root_, {program_}).check(pair.near.get());
    }

    TemporaryDirectory directory_{testing::testExecutable().parent_path()};
    std::filesystem::path root_;
    const std::filesystem::path program_ = "Tervalin";
};

TEST_F(ProgramFolderPermissions, AdmitsThePeerWhileOnlyItsOwnerCanWriteTheFolder)
{
    const auto verdict = check();
    EXPECT_TRUE(verdict.admitted) << verdict.reason;
}

TEST_F(ProgramFolderPermissions, RefusesWhenTheFolderIsWritableByOthers)
{
    // Each mode adds one write bit to the admitted 0755: 0775 for the group, 0757 for everyone
    // else.
    for (const mode_t mode : {0775, 0757}) {
        ::chmod(root_.c_str(), mode);
        const auto verdict = check();
        EXPECT_FALSE(verdict.admitted) << "mode " << std::oct << mode;
        EXPECT_NE(verdict.reason.find("writable by other users"), std::string::npos) << verdict.reason;
        ::chmod(root_.c_str(), 0755);
    }
}

// Writable by others, anyone could put another program there; set-user-id
// or set-group-id, anyone who runs it would speak with our identity.
TEST_F(ProgramFolderPermissions, RefusesAProgramFileThatOthersCanWriteOrThatRunsWithItsOwnersIdentity)
{
    // The link shares its mode with the test program itself, so the changes below affect that file
    // too and the original mode has to be put back.
    struct stat original {};
    ::stat((root_ / program_).c_str(), &original);
    for (const mode_t mode : {0777, 0775, 04755, 02755}) {
        ASSERT_EQ(::chmod((root_ / program_).c_str(), mode), 0);
        const auto verdict = check();
        EXPECT_FALSE(verdict.admitted) << "mode " << std::oct << mode;
        EXPECT_NE(verdict.reason.find((root_ / program_).string()), std::string::npos) << verdict.reason;
    }
    ::chmod((root_ / program_).c_str(), original.st_mode & 07777);
    // Admitted again with the old mode, which shows that the modes alone caused the refusals.
    EXPECT_TRUE(check().admitted);
}

TEST_F(ProgramFolderPermissions, RefusesAProgramThatIsASymbolicLinkEvenToTheRightFile)
{
    // This removes only the extra name; the test program stays where it was.
    std::filesystem::remove(root_ / program_);
    std::filesystem::create_symlink(testing::testExecutable(), root_ / program_);
    const auto verdict = check();
    EXPECT_FALSE(verdict.admitted);
    EXPECT_NE(verdict.reason.find("is not a regular file"), std::string::npos) << verdict.reason;
}

TEST_F(ProgramFolderPermissions, RefusesAFolderThatIsASymbolicLink)
{
    // The program can still be reached under the old path through the link, so only the folder's
    // being a link can cause the refusal.
    std::filesystem::rename(root_, directory_.path() / "real");
    std::filesystem::create_directory_symlink(directory_.path() / "real", root_);
    const auto verdict = check();
    EXPECT_FALSE(verdict.admitted);
    EXPECT_NE(verdict.reason.find("is not a directory"), std::string::npos) << verdict.reason;
}

} // namespace
} // namespace platform::ipc
