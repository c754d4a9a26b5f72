// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/ProgramFileLinks.h"
#include "Support/TestInstallation.h"

#include "VantrelIPC/ServiceNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::ipc::testing {
namespace {

namespace fs = std::filesystem;

ino_t inodeOf(const fs::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A build folder of its own (CMakeCache.txt marks it) with one program in
// it, and room for installations beside it, in a temporary folder.
class ProgramFileLinksTest : public ::testing::Test {
protected:
    ProgramFileLinksTest()
    {
        std::string pattern = (fs::temp_directory_path() / "tervalin-links-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        fs::create_directories(build() / "bin");
        std::ofstream(build() / "CMakeCache.txt") << "# a build\n";
        rebuild("first build");
    }
    ~ProgramFileLinksTest() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path build() const { return root_ / "build"; }
    fs::path program() const { return build() / "bin" / "Tervalin"; }
    fs::path target(const std::string& installation) const
    {
        fs::create_directories(root_ / installation);
        return root_ / installation / "Tervalin";
    }

    // The build links the program anew: a new file in its place.
    void rebuild(const std::string& content) const
    {
        const fs::path fresh = program().string() + ".new";
        std::ofstream(fresh, std::ios::binary) << content << std::string(64 * 1024, 'x');
        fs::rename(fresh, program());
    }

    // The files the build folder keeps for the tests but the locks taken
    // while one is made.
    std::vector<std::string> sharedFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(build() / "test-programs", error)) {
            if (entry.path().extension() != ".lock")
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path root_;
};

// Many installations of one build hold one file: no copy each.
TEST_F(ProgramFileLinksTest, InstallationsOfOneBuildShareOneFileThatOnlyItsOwnerWrites)
{
    linkProgramFile(program(), target("a"));
    linkProgramFile(program(), target("b"));
    EXPECT_EQ(inodeOf(target("a")), inodeOf(target("b")));
    EXPECT_NE(inodeOf(target("a")), inodeOf(program())) << "the build's own file, which the next build replaces";
    struct stat status {};
    ASSERT_EQ(::stat(target("a").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    EXPECT_EQ(contentOf(target("a")), contentOf(program()));
    EXPECT_EQ(sharedFiles().size(), 1u);

    copyProgramFile(program(), target("own"));
    EXPECT_NE(inodeOf(target("own")), inodeOf(target("a")));
}

// Test processes that start at once all find one whole copy, whichever made
// it, and leave nothing half made.
TEST_F(ProgramFileLinksTest, ProcessesInstallingAtOnceAllLinkTheOneWholeCopy)
{
    constexpr int processes = 8;
    std::vector<pid_t> children;
    for (int index = 0; index < processes; ++index) {
        const fs::path to = target("at-once-" + std::to_string(index));
        const pid_t child = ::fork();
        if (child == 0) {
            linkProgramFile(program(), to);
            std::_Exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<ino_t> files;
    for (int index = 0; index < processes; ++index) {
        files.insert(inodeOf(target("at-once-" + std::to_string(index))));
        EXPECT_EQ(contentOf(target("at-once-" + std::to_string(index))), contentOf(program()));
    }
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(sharedFiles().size(), 1u) << "a half-made copy was left";
}

// A rebuilt program is a new shared copy; the earlier build's goes, and
// installations made of it keep what they had.
TEST_F(ProgramFileLinksTest, ANewBuildIsANewCopyAndTheEarlierOneGoes)
{
    linkProgramFile(program(), target("earlier"));
    const std::string earlier = contentOf(target("earlier"));
    rebuild("second build");
    linkProgramFile(program(), target("later"));
    EXPECT_NE(inodeOf(target("later")), inodeOf(target("earlier")));
    EXPECT_EQ(contentOf(target("later")), contentOf(program()));
    EXPECT_EQ(contentOf(target("earlier")), earlier);
    EXPECT_EQ(sharedFiles().size(), 1u);
}

// The programs tell their peers by their files: one program installed under
// two names, or outside the folder, must be two files; an installation that
// changes its programs has copies of its own.
TEST_F(ProgramFileLinksTest, AnInstallationHoldsAProgramOnceAsALinkAndElsewhereAsCopies)
{
    TestInstallation first;
    TestInstallation second;
    TestInstallation own(TestInstallation::ProgramFiles::ownCopies);
    const auto application = first.install(program(), std::string(VantrelPeerIdentifier::mainApp));
    const auto agent = first.install(program(), std::string(VantrelPeerIdentifier::inputAgent));
    const auto outside = first.installOutside(program(), "Tervalin");
    const auto other = second.install(program(), std::string(VantrelPeerIdentifier::mainApp));
    const auto copied = own.install(program(), std::string(VantrelPeerIdentifier::mainApp));
    EXPECT_EQ(inodeOf(application), inodeOf(other));
    const std::set<ino_t> files{inodeOf(application), inodeOf(agent), inodeOf(outside), inodeOf(copied)};
    EXPECT_EQ(files.size(), 4u);
}

} // namespace
} // namespace vantrel::ipc::testing
