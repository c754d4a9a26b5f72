// SPDX-License-Identifier: GPL-3.0-or-later
// What the file manager does on file systems that lack what a local disk
// offers: no RENAME_NOREPLACE (NFS and some FUSE mounts answer EINVAL), no
// hard links either, and a folder sync that fails after an item is in place.
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs the real Linux file manager with chosen steps answering as a less capable file system
// would, and checks that items still land whole and never over a taken name. Each of three
// overridden steps consults a flag: true passes the call to the real implementation, false returns
// an errno value without touching the disk. The parameterized fixture copies the flags of its row
// into the manager before the test body runs, and the body then tries one way of placing an item,
// first at a free name and then at a taken one. Two separate tests set a flag themselves, for a
// folder moved into itself and for folders that cannot be synced.
class DifferentFileSystem final : public LinuxFileManager {
public:
    bool knowsNoReplace = true;
    bool linksWork = true;
    bool foldersSync = true;

protected:
    int renameWithoutReplacing(const fs::path& from, const fs::path& to) const override
    {
        // The errno value is returned, not thrown, and no rename is attempted, so source and
        // target are unchanged when the caller picks its next step.
        return knowsNoReplace ? LinuxFileManager::renameWithoutReplacing(from, to) : EINVAL;
    }
    int hardLink(const fs::path& from, const fs::path& to) const override
    {
        // EPERM is what Linux reports for a link on a file system without hard links. With this
        // flag and knowsNoReplace both false, neither a no-replace rename nor a link can claim the
        // name.
        return linksWork ? LinuxFileManager::hardLink(from, to) : EPERM;
    }
    int syncDirectory(const fs::path& directory) const override
    {
        // Renames and links do not look at this flag, so what is written while it is false is
        // really on disk and can be read back.
        return foldersSync ? LinuxFileManager::syncDirectory(directory) : EIO;
    }
};

// One way an item lands at a free name: each must land there whole and
// refuse, untouched, a name that is taken.
struct Placement {
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits: "CopyFile" on "NoRenameFlag" gives CopyFileOnNoRenameFlag.
    std::string name;
    // Puts "content" (a file, or a folder holding a file "inner" of that
    // content) at `to`.
    std::function<void(FileManager&, const fs::path& scratch, const fs::path& to)> place;
    // Tells the test to look for the content in "inner" beneath the target instead of in the
    // target itself.
    bool folder = false;
};

// Sources are made inside `scratch`, so the target's folder holds only what the operation put
// there. A FileError passes through `place` uncaught, which the test relies on for a taken name.
std::vector<Placement> placements()
{
    return {
        {"CreateFileAtomically",
         [](FileManager& files, const fs::path&, const fs::path& to) { files.createFileAtomically(to, "content"); }},
        {"CopyFile",
         [](FileManager& files, const fs::path& scratch, const fs::path& to) {
             files.createFile(scratch / "original", "content");
             files.copyItem(scratch / "original", to);
         }},
        {"MoveFile",
         [](FileManager& files, const fs::path& scratch, const fs::path& to) {
             files.createFile(scratch / "original", "content");
             files.moveItem(scratch / "original", to);
             // Reached only when the move succeeds; at a taken name moveItem throws before this
             // line.
             EXPECT_FALSE(files.fileExists(scratch / "original")) << "moved, not copied";
         }},
        {"CopyFolder",
         [](FileManager& files, const fs::path& scratch, const fs::path& to) {
             files.createDirectory(scratch / "original", false);
             files.createFile(scratch / "original" / "inner", "content");
             files.copyItem(scratch / "original", to);
         },
         true},
        {"MoveFolder",
         [](FileManager& files, const fs::path& scratch, const fs::path& to) {
             files.createDirectory(scratch / "original", false);
             files.createFile(scratch / "original" / "inner", "content");
             files.moveItem(scratch / "original", to);
             EXPECT_FALSE(files.fileExists(scratch / "original")) << "moved, not copied";
         },
         true},
    };
}

struct FileSystemKind {
    std::string name;
    bool knowsNoReplace;
    bool linksWork;
};

// Five placements on three file systems give fifteen tests, each with a fixture and a temporary
// home of its own.
class WithoutNoReplaceRenames
    : public ::testing::TestWithParam<std::tuple<Placement, FileSystemKind>> {
protected:
    void SetUp() override
    {
        // The parameter is a tuple because the suite is built with Combine: element 0 is the
        // placement, element 1 the file system. foldersSync is not part of a row and stays true.
        files.knowsNoReplace = std::get<1>(GetParam()).knowsNoReplace;
        files.linksWork = std::get<1>(GetParam()).linksWork;
        fs::create_directory(scratch);
        fs::create_directory(target);
    }
    std::vector<fs::path> entries(const fs::path& folder) const { return files.contentsOfDirectory(folder); }

    // Must stay ahead of `scratch` and `target`: members are initialized in declaration order, and
    // both paths are built from home.root().
    testing::TemporaryHome home;
    DifferentFileSystem files;
    fs::path scratch = home.root() / "scratch";
    fs::path target = home.root() / "target";
};

TEST_P(WithoutNoReplaceRenames, AnItemLandsWholeAtAFreeNameAndNeverReplacesATakenOne)
{
    const Placement& placement = std::get<0>(GetParam());
    placement.place(files, scratch, target / "free");
    EXPECT_EQ(files.readFile(placement.folder ? target / "free" / "inner" : target / "free"), "content");
    EXPECT_EQ(entries(target), (std::vector<fs::path>{target / "free"})) << "nothing else is left beside it";

    // Copies leave their source behind, and making "original" again would itself fail with
    // file_exists. Without an empty scratch folder the check below could then pass before the
    // taken name was even tried.
    fs::remove_all(scratch);
    fs::create_directory(scratch);
    // The taken name is a file in each row, so the folder placements meet an item of another kind.
    files.createFile(target / "taken", "kept");
    try {
        placement.place(files, scratch, target / "taken");
        ADD_FAILURE() << "a taken name was used";
    } catch (const FileError& error) {
        // The code must be the same however the name was refused; the EINVAL or EPERM of a lacking
        // feature must not reach the caller.
        EXPECT_EQ(error.code(), std::errc::file_exists) << error.what();
    }
    EXPECT_EQ(files.readFile(target / "taken"), "kept");
    EXPECT_EQ(entries(target), (std::vector<fs::path>{target / "free", target / "taken"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, WithoutNoReplaceRenames,
    ::testing::Combine(::testing::ValuesIn(placements()),
                       ::testing::Values(FileSystemKind{"LocalDisk", true, true},
                                         FileSystemKind{"NoRenameFlag", false, true},
                                         FileSystemKind{"NoRenameFlagNorLinks", false, false})),
    [](const auto& instance) { return std::get<0>(instance.param).name + "On" + std::get<1>(instance.param).name; });

// EINVAL is ambiguous here: the override returns it for a missing flag, and Linux also gives it
// for a rename of a folder to a place beneath itself. Whatever the manager tries after the first
// answer, the caller must still get invalid_argument.
TEST(WithoutNoReplaceRenamesTest, AFolderIsStillNeverMovedIntoItself)
{
    testing::TemporaryHome home;
    DifferentFileSystem files;
    files.knowsNoReplace = false;
    const fs::path folder = home.root() / "folder";
    files.createDirectory(folder, false);
    try {
        files.moveItem(folder, folder / "inside");
        ADD_FAILURE() << "moved into itself";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), std::errc::invalid_argument);
    }
    EXPECT_TRUE(files.isDirectory(folder));
    EXPECT_TRUE(files.contentsOfDirectory(folder).empty());
}

// The item is in place once renamed; a folder that then cannot be synced
// leaves its durability unknown, not the write undone.
TEST(UnsyncedFolderTest, AnItemInPlaceIsNoFailedWriteAndTheSyncFailureIsLogged)
{
    testing::TemporaryHome home;
    DifferentFileSystem files;
    files.foldersSync = false;
    const fs::path root = home.root();
    ScopedLogCapture logs;

    files.writeFileAtomically(root / "written", "one");
    files.createFileAtomically(root / "created", "two");
    files.createFile(root / "source", "three");
    files.copyItem(root / "source", root / "copied");
    files.createFile(root / "staged", "four");
    // Takes the name written first, so "written" ends with "four", not "one".
    files.replaceItem(root / "staged", root / "written");

    EXPECT_EQ(files.readFile(root / "written"), "four");
    EXPECT_EQ(files.readFile(root / "created"), "two");
    EXPECT_EQ(files.readFile(root / "copied"), "three");
    int reported = 0;
    for (const auto& record : logs.records())
        reported += record.message.find("could not sync its folder") != std::string::npos ? 1 : 0;
    // This fits one report each from writeFileAtomically, createFileAtomically, copyItem and
    // replaceItem; the two plain createFile calls add none.
    EXPECT_EQ(reported, 4);
}

} // namespace
} // namespace platform
