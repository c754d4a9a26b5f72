// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Exercises the Linux file manager on a real temporary folder: creating, querying, listing,
// copying, moving, replacing, comparing and removing items, and the errors these report. The
// fixture holds the process umask at 022 during a test and then puts the previous one back, so
// that expected permissions do not depend on who runs it. Expected failures go through errorOf,
// which runs a lambda and hands back the FileError it threw, for the test to look at its code,
// operation or path. Several tests then read the items again to show that a refused operation left
// them alone. The root already contains a folder named "home", which listings of it have to
// include.
class ItemOperationsTest : public ::testing::Test {
protected:
    // umask() gives the old value only while setting a new one, so it is kept here for TearDown.
    // Under 022 the modes used below lose nothing: 0640 and 0750 have no write bit for group or
    // others.
    void SetUp() override { previousUmask = ::umask(022); }
    void TearDown() override { ::umask(previousUmask); }

    // Runs `operation` and returns the FileError it throws.
    template <typename Operation>
    static FileError errorOf(Operation&& operation)
    {
        try {
            operation();
        } catch (const FileError& error) {
            return error;
        }
        ADD_FAILURE() << "expected a FileError";
        return FileError::fromErrno(0, "none", "");
    }

    testing::TemporaryHome home;
    LinuxFileManager files;
    fs::path root = home.root();
    mode_t previousUmask = 0;
};

TEST_F(ItemOperationsTest, CreateDirectoryWithIntermediatesToleratesExistingDirectories)
{
    const fs::path deep = root / "a" / "b" / "c";
    files.createDirectory(deep, true, 0700);
    EXPECT_TRUE(files.isDirectory(deep));
    // The mode reaches the intermediate folders too, not just the last one.
    EXPECT_EQ(files.attributes(root / "a").permissions, 0700u);
    // With intermediates allowed, a folder that already exists is no error; without them, the next
    // check gets file_exists for the same path.
    files.createDirectory(deep, true);

    EXPECT_EQ(errorOf([&] { files.createDirectory(deep, false); }).code(), std::errc::file_exists);
    EXPECT_EQ(errorOf([&] { files.createDirectory(root / "x" / "y", false); }).code(),
              std::errc::no_such_file_or_directory);

    files.createFile(root / "file", "");
    // Only folders are tolerated. A file at the end of the path gives file_exists, and a file in
    // the middle of it gives not_a_directory.
    EXPECT_EQ(errorOf([&] { files.createDirectory(root / "file", true); }).code(), std::errc::file_exists);
    EXPECT_EQ(errorOf([&] { files.createDirectory(root / "file" / "below", true); }).code(),
              std::errc::not_a_directory);
}

TEST_F(ItemOperationsTest, CreateFileIsExclusiveAndUsesTheMode)
{
    files.createFile(root / "marker", "", 0600);
    EXPECT_EQ(files.attributes(root / "marker").permissions, 0600u);
    EXPECT_EQ(files.attributes(root / "marker").size, 0u);

    const FileError error = errorOf([&] { files.createFile(root / "marker", "other"); });
    EXPECT_EQ(error.code(), std::errc::file_exists);
    EXPECT_EQ(error.operation(), "create");
    // Still empty, so the refused call neither truncated the file nor wrote "other" into it.
    EXPECT_EQ(files.readFile(root / "marker"), "");
}

TEST_F(ItemOperationsTest, QueriesFollowLinksAndAnswerFalseForMissingItems)
{
    files.createDirectory(root / "dir", false);
    fs::create_symlink(root / "dir", root / "link");
    fs::create_symlink(root / "gone", root / "dangling");

    EXPECT_TRUE(files.fileExists(root / "dir"));
    EXPECT_TRUE(files.isDirectory(root / "link"));
    // The link itself exists, but the question is about what it leads to, and that is missing.
    EXPECT_FALSE(files.fileExists(root / "dangling"));
    EXPECT_FALSE(files.fileExists(root / "missing"));
    EXPECT_FALSE(files.isDirectory(root / "missing"));

    // ".." is resolved after the link is followed: link leads to dir, its parent is the root, and
    // link leads to dir again. The expected side is made canonical as well, because the temporary
    // root may itself lie behind a link.
    EXPECT_EQ(files.realpath(root / "link" / ".." / "link"), fs::canonical(root / "dir"));
    EXPECT_EQ(errorOf([&] { files.realpath(root / "dangling"); }).code(), std::errc::no_such_file_or_directory);
}

TEST_F(ItemOperationsTest, AttributesDescribeTheItemItself)
{
    files.writeFileAtomically(root / "data", "12345", 0640);
    // A relative link text is resolved from the folder holding the link, so this one leads to root
    // / "data".
    fs::create_symlink("data", root / "link");
    const auto before = std::chrono::system_clock::now();
    fs::last_write_time(root / "data", fs::file_time_type::clock::now());

    const FileAttributes attributes = files.attributes(root / "data");
    EXPECT_EQ(attributes.type, FileType::regular);
    EXPECT_EQ(attributes.size, 5u);
    EXPECT_EQ(attributes.permissions, 0640u);
    EXPECT_EQ(attributes.owner, ::getuid());
    // File times can be coarser than the system clock and so fall slightly before `before`; the
    // difference is therefore taken as an absolute value and given some room.
    EXPECT_LE(std::chrono::abs(attributes.modificationTime - before), std::chrono::seconds(5));

    // Unlike fileExists and isDirectory, attributes does not follow a link but describes the link.
    EXPECT_EQ(files.attributes(root / "link").type, FileType::symbolicLink);
    EXPECT_EQ(files.attributes(root).type, FileType::directory);
    EXPECT_EQ(errorOf([&] { files.attributes(root / "missing"); }).operation(), "read attributes");
}

TEST_F(ItemOperationsTest, ContentsOfDirectoryListsEveryEntrySortedAndFailsWhenUnreadable)
{
    for (const char* name : {"b", ".hidden", "a"})
        files.createFile(root / name, "");
    // The files were created in another order, so this shows the sorting: "." comes before the
    // letters. "home" belongs to the temporary home.
    EXPECT_EQ(files.contentsOfDirectory(root),
              (std::vector<fs::path>{root / ".hidden", root / "a", root / "b", root / "home"}));

    EXPECT_EQ(errorOf([&] { files.contentsOfDirectory(root / "missing"); }).operation(), "list directory");
    EXPECT_EQ(errorOf([&] { files.contentsOfDirectory(root / "a"); }).code(), std::errc::not_a_directory);
}

TEST_F(ItemOperationsTest, ReadFileNamesTheFailingStep)
{
    const FileError missing = errorOf([&] { files.readFile(root / "missing"); });
    EXPECT_EQ(missing.code(), std::errc::no_such_file_or_directory);
    // Fixes the whole text of the message: the step, the path, then the system's description of
    // the error.
    EXPECT_EQ(std::string(missing.what()), "open " + (root / "missing").string() + ": No such file or directory");

    // Linux lets a folder be opened for reading and refuses only the read, so the step named
    // differs from that of a missing file.
    EXPECT_EQ(errorOf([&] { files.readFile(root); }).operation(), "read");
}

TEST_F(ItemOperationsTest, MoveNeverReplacesAnExistingItem)
{
    files.createFile(root / "source", "moved");
    files.createFile(root / "taken", "kept");

    const FileError error = errorOf([&] { files.moveItem(root / "source", root / "taken"); });
    EXPECT_EQ(error.code(), std::errc::file_exists);
    EXPECT_EQ(error.operation(), "move");
    // Both sides are checked: a refused move must neither lose its source nor touch the item in
    // its way.
    EXPECT_EQ(files.readFile(root / "source"), "moved");
    EXPECT_EQ(files.readFile(root / "taken"), "kept");

    files.moveItem(root / "source", root / "free");
    EXPECT_FALSE(files.fileExists(root / "source"));
    EXPECT_EQ(files.readFile(root / "free"), "moved");
}

TEST_F(ItemOperationsTest, ReplaceTakesThePlaceOfAnExistingFile)
{
    files.createFile(root / "new", "new content", 0600);
    files.createFile(root / "target", "old content", 0644);
    files.replaceItem(root / "new", root / "target");
    EXPECT_FALSE(files.fileExists(root / "new"));
    EXPECT_EQ(files.readFile(root / "target"), "new content");
    // The permissions come with the new file; the 0644 of the replaced one is gone together with
    // its content.
    EXPECT_EQ(files.attributes(root / "target").permissions, 0600u);

    // A missing source is found out without harm to the target. The step is called "rename" here,
    // whereas moveItem reports "move".
    const FileError missing = errorOf([&] { files.replaceItem(root / "gone", root / "target"); });
    EXPECT_EQ(missing.code(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(missing.operation(), "rename");
    EXPECT_EQ(files.readFile(root / "target"), "new content");
}

// A move across file systems cannot be staged here, so a file manager that
// reports one stands in; callers see it through the interface like the real
// failure.
TEST_F(ItemOperationsTest, CrossDeviceFailureCanBeInjectedBySubclassing)
{
    class CrossDeviceFileManager : public LinuxFileManager {
    public:
        void moveItem(const fs::path& from, const fs::path& to) override
        {
            throw FileError::fromErrno(EXDEV, "move", from, to);
        }
    };
    CrossDeviceFileManager crossDevice;
    // The call goes through the base interface, so it reaches the override by virtual dispatch, as
    // it would for a caller that knows only FileManager.
    FileManager& manager = crossDevice;
    files.createFile(root / "source", "x");

    const FileError error = errorOf([&] { manager.moveItem(root / "source", root / "elsewhere"); });
    EXPECT_EQ(error.code(), std::errc::cross_device_link);
    EXPECT_TRUE(manager.fileExists(root / "source"));
}

TEST_F(ItemOperationsTest, CopyReproducesATreeWithModesLinksAndHiddenFiles)
{
    const fs::path source = root / "source";
    files.createDirectory(source / "nested" / "deeper", true);
    files.writeFileAtomically(source / "tool", "#!/bin/sh\n", 0750);
    files.writeFileAtomically(source / ".hidden", "secret", 0600);
    files.writeFileAtomically(source / "nested" / "deeper" / "data", std::string(200000, 'd'), 0644);
    // The link text must be copied as it stands. Read from "nested", "../tool" names the tool of
    // the tree the link is in, so the copied link leads to the copied tool and not back to the
    // source.
    fs::create_symlink("../tool", source / "nested" / "link");
    // Differs from 0755, which a folder made with 0777 would get under the fixture's umask, so a
    // match shows that the mode was carried over.
    files.setPermissions(source / "nested", 0711);
    // Three hours back, so a copy stamped with the current time cannot match by chance.
    const auto modified = files.attributes(source / "tool").modificationTime - std::chrono::hours(3);
    // last_write_time takes the file clock, while the attributes use the system clock, hence the
    // conversion.
    fs::last_write_time(source / "tool", fs::file_time_type::clock::from_sys(modified));

    const fs::path copy = root / "copy";
    files.copyItem(source, copy);

    EXPECT_EQ(files.readFile(copy / "tool"), "#!/bin/sh\n");
    EXPECT_EQ(files.attributes(copy / "tool").permissions, 0750u);
    EXPECT_EQ(files.attributes(copy / "tool").modificationTime, files.attributes(source / "tool").modificationTime);
    EXPECT_EQ(files.readFile(copy / ".hidden"), "secret");
    EXPECT_EQ(files.attributes(copy / ".hidden").permissions, 0600u);
    EXPECT_EQ(files.readFile(copy / "nested" / "deeper" / "data"), std::string(200000, 'd'));
    EXPECT_EQ(files.attributes(copy / "nested").permissions, 0711u);
    EXPECT_EQ(fs::read_symlink(copy / "nested" / "link"), fs::path("../tool"));
    EXPECT_EQ(files.contentsOfDirectory(root),
              (std::vector<fs::path>{copy, root / "home", source})) << "no temporary item is left behind";

    // A single file takes the same call as a tree and keeps its mode as well.
    files.copyItem(source / "tool", root / "single");
    EXPECT_EQ(files.readFile(root / "single"), "#!/bin/sh\n");
    EXPECT_EQ(files.attributes(root / "single").permissions, 0750u);
}

TEST_F(ItemOperationsTest, CopyFailsWhenTheTargetExistsAndLeavesItAlone)
{
    files.createFile(root / "source", "new");
    files.createFile(root / "target", "old");

    const FileError error = errorOf([&] { files.copyItem(root / "source", root / "target"); });
    EXPECT_EQ(error.code(), std::errc::file_exists);
    EXPECT_EQ(files.readFile(root / "target"), "old");
}

TEST_F(ItemOperationsTest, FailedTreeCopyLeavesNothingAtTheTarget)
{
    // A named pipe deep in the tree cannot be copied; by then part of the
    // tree has been copied and must be taken away again.
    const fs::path source = root / "source";
    files.createDirectory(source / "a", true);
    files.createFile(source / "a" / "file", "content");
    // An ASSERT, because without the pipe the copy would succeed and the rest of the test would
    // mean nothing.
    ASSERT_EQ(::mkfifo((source / "z-pipe").c_str(), 0600), 0);

    const FileError error = errorOf([&] { files.copyItem(source, root / "copy"); });
    EXPECT_EQ(error.code(), std::errc::not_supported);
    // The full listing of the root shows that neither "copy" nor a temporary item beside it
    // remains.
    EXPECT_EQ(files.contentsOfDirectory(root), (std::vector<fs::path>{root / "home", source}));
}

TEST_F(ItemOperationsTest, ContentsEqualComparesEveryByteOfFilesAndTheTargetTextOfLinks)
{
    // Several read chunks long, so a difference in the last chunk counts.
    const std::string large(300000, 'x');
    std::string lastByteDiffers = large;
    lastByteDiffers.back() = 'y';
    files.createFile(root / "large", large);
    files.createFile(root / "large-copy", large);
    files.createFile(root / "large-last-byte", lastByteDiffers);
    // One byte shorter but otherwise the same character throughout, so only the length tells the
    // two apart.
    files.createFile(root / "large-shorter", large.substr(1));
    files.createFile(root / "empty", "");
    files.createFile(root / "empty-copy", "");
    fs::create_symlink("targets/one", root / "link");
    fs::create_symlink("targets/one", root / "link-copy");
    // As long as "targets/one", so comparing lengths is not enough. None of these targets exists;
    // only the text of the link matters.
    fs::create_symlink("targets/two", root / "link-same-length");
    fs::create_symlink(root / "large", root / "link-to-large");
    files.createDirectory(root / "folder", false);

    struct Pair {
        const char* first;
        const char* second;
        bool equal;
    };
    // A link is not followed, so it differs from the very file it leads to. A folder is not equal
    // even to itself: true is given only for files and links.
    for (const Pair& pair : {Pair{"large", "large-copy", true}, Pair{"large", "large-last-byte", false},
                             Pair{"large", "large-shorter", false}, Pair{"empty", "empty-copy", true},
                             Pair{"link", "link-copy", true}, Pair{"link", "link-same-length", false},
                             Pair{"large", "link-to-large", false}, Pair{"folder", "folder", false}})
        EXPECT_EQ(files.contentsEqual(root / pair.first, root / pair.second), pair.equal)
            << pair.first << " / " << pair.second;

    const FileError missing = errorOf([&] { files.contentsEqual(root / "large", root / "missing"); });
    EXPECT_EQ(missing.code(), std::errc::no_such_file_or_directory);
    // Of the two paths, the error names the one that failed.
    EXPECT_EQ(missing.path(), root / "missing");
}

TEST_F(ItemOperationsTest, RemoveTakesAwayATreeAndReportsAMissingItem)
{
    files.createDirectory(root / "tree" / "sub", true);
    files.createFile(root / "tree" / "sub" / "file", "x");
    // Leads out of the tree to a folder that must survive, which would lose its contents if
    // removal followed links.
    fs::create_symlink(root / "home", root / "tree" / "link-out");

    files.removeItem(root / "tree");
    EXPECT_FALSE(files.fileExists(root / "tree"));
    EXPECT_TRUE(files.isDirectory(root / "home")) << "a link is removed, not followed";

    // Removing something that is not there is an error, not a silent success.
    EXPECT_EQ(errorOf([&] { files.removeItem(root / "tree"); }).code(), std::errc::no_such_file_or_directory);
}

} // namespace
} // namespace platform
