// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Finder/FinderMoveBatch.h"
#include "VantrelCore/Finder/FinderMovePlanner.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <system_error>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::FinderTestFolder;

// The real file manager, with each destination on "another file system" when
// asked, and with a hook to spoil the copy or the removal that follows.
class CrossDeviceFileManager : public platform::LinuxFileManager {
public:
    // While true, moveItem fails with the error a rename across file systems gives, before
    // anything on disk is touched. That sends the batch down its copy, verify and remove path
    // without a second disk.
    bool everyMoveCrossesDevices = false;
    // Runs once the real copy has succeeded and gets the path of the copy, so a test can change it
    // before it is verified.
    std::function<void(const fs::path& copy)> afterCopy;
    // Runs ahead of each removal made through this manager; throwing from it leaves the item in
    // place.
    std::function<void(const fs::path& path)> beforeRemove;

    void moveItem(const fs::path& from, const fs::path& to) override
    {
        if (everyMoveCrossesDevices)
            throw platform::FileError(std::make_error_code(std::errc::cross_device_link), "rename", from, to);
        LinuxFileManager::moveItem(from, to);
    }
    void copyItem(const fs::path& from, const fs::path& to) override
    {
        LinuxFileManager::copyItem(from, to);
        if (afterCopy)
            afterCopy(to);
    }
    void removeItem(const fs::path& path) override
    {
        if (beforeRemove)
            beforeRemove(path);
        LinuxFileManager::removeItem(path);
    }
};

class FinderMoveBatchTest : public ::testing::Test {
protected:
    // Uses the real planner, so the batch gets operations as they occur in practice. The cut date
    // is left at its default because these tests do not look at it.
    std::vector<FinderMoveOperation> plan(std::vector<fs::path> files, const fs::path& destination)
    {
        return finderMoveOperations(FinderCutSet{std::move(files), {}}, destination, fileManager);
    }

    FinderTestFolder folder;
    CrossDeviceFileManager fileManager;
};

TEST_F(FinderMoveBatchTest, MovesEveryItemAndReportsSuccess)
{
    const auto a = folder.file("src/a.txt", "alpha");
    folder.file("src/Photos/one.jpg", "jpeg");
    const auto destination = folder.folder("dst");
    const auto operations = plan({a, folder.root() / "src/Photos"}, destination);
    const auto result = performFinderMoveBatch(operations, fileManager);
    EXPECT_TRUE(result.allSucceeded());
    // The moved list holds the operations themselves, in the order they were given.
    EXPECT_EQ(result.moved, operations);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(FinderTestFolder::read(destination / "a.txt"), "alpha");
    EXPECT_EQ(FinderTestFolder::read(destination / "Photos/one.jpg"), "jpeg");
}

TEST_F(FinderMoveBatchTest, ATargetTakenAfterPlanningFailsThatItemOnlyAndIsNotReplaced)
{
    const auto a = folder.file("src/a.txt", "a");
    const auto b = folder.file("src/b.txt", "b");
    const auto c = folder.file("src/c.txt", "c");
    const auto destination = folder.folder("dst");
    const auto operations = plan({a, b, c}, destination);
    // Written after planning, when dst/b.txt was still free. The plan is now out of date, and only
    // the move itself can notice.
    folder.file("dst/b.txt", "someone else's");

    const auto result = performFinderMoveBatch(operations, fileManager);
    EXPECT_FALSE(result.allSucceeded());
    // The third item still moves after the second has failed: a failure does not end the batch.
    EXPECT_EQ(result.moved, (std::vector<FinderMoveOperation>{operations[0], operations[2]}));
    // ASSERT rather than EXPECT, since the lines below read failures[0].
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].operation, operations[1]);
    EXPECT_NE(result.failures[0].message.find("File exists"), std::string::npos) << result.failures[0].message;
    EXPECT_EQ(FinderTestFolder::read(destination / "b.txt"), "someone else's");
    EXPECT_EQ(FinderTestFolder::read(b), "b");
}

TEST_F(FinderMoveBatchTest, TwoItemsPlannedOntoOneNameKeepBothFiles)
{
    const auto first = folder.file("one/notes.txt", "first");
    const auto second = folder.file("two/notes.txt", "second");
    const auto destination = folder.folder("dst");
    // The planner gives both files the target dst/notes.txt, because neither is there yet. The
    // first move takes the name and the second then fails like any other taken target, with its
    // source left alone.
    const auto result = performFinderMoveBatch(plan({first, second}, destination), fileManager);
    EXPECT_EQ(result.moved.size(), 1u);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].operation.source, second);
    EXPECT_EQ(FinderTestFolder::read(destination / "notes.txt"), "first");
    EXPECT_EQ(FinderTestFolder::read(second), "second");
}

TEST_F(FinderMoveBatchTest, AcrossFileSystemsCopiesVerifiesThenRemovesTheOriginal)
{
    fileManager.everyMoveCrossesDevices = true;
    const auto a = folder.file("src/a.txt", "alpha");
    // The length is passed explicitly; without it the string would end at its leading zero byte
    // and the file would be empty.
    folder.file("src/Tree/inner/deep.bin", std::string("\0\x01\x02", 3));
    // An empty folder holds no file that would bring it into being, so it has to be copied as an
    // entry of its own.
    folder.folder("src/Tree/empty");
    fs::create_symlink("inner/deep.bin", folder.root() / "src/Tree/link");
    const auto destination = folder.folder("dst");

    const auto result = performFinderMoveBatch(plan({a, folder.root() / "src/Tree"}, destination), fileManager);
    EXPECT_TRUE(result.allSucceeded()) << (result.failures.empty() ? "" : result.failures[0].message);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(folder.root() / "src/Tree"));
    EXPECT_EQ(FinderTestFolder::read(destination / "a.txt"), "alpha");
    EXPECT_EQ(FinderTestFolder::read(destination / "Tree/inner/deep.bin"), std::string("\0\x01\x02", 3));
    EXPECT_TRUE(fs::is_directory(destination / "Tree/empty"));
    // Compares the text of the link, which must stay relative, and shows that the link was copied
    // as a link rather than as the file behind it.
    EXPECT_EQ(fs::read_symlink(destination / "Tree/link"), "inner/deep.bin");
}

// A way the copy can come out unlike the original, applied to the copy
// between copying and verifying.
struct CopySpoiler {
    const char* name;
    std::function<void(const fs::path& copy)> spoil;
};

class FinderMoveBatchSpoiledCopy : public FinderMoveBatchTest,
                                   public ::testing::WithParamInterface<CopySpoiler> {};

TEST_P(FinderMoveBatchSpoiledCopy, ACopyThatDiffersFromTheOriginalIsDiscardedAndTheOriginalKept)
{
    fileManager.everyMoveCrossesDevices = true;
    // The spoiler is called with the root of the copied tree, here dst/Tree, and reaches its
    // entries from there.
    fileManager.afterCopy = GetParam().spoil;
    folder.file("src/Tree/inner/deep.bin", "complete");
    fs::create_symlink("inner/deep.bin", folder.root() / "src/Tree/link");
    const auto destination = folder.folder("dst");

    const auto result = performFinderMoveBatch(plan({folder.root() / "src/Tree"}, destination), fileManager);
    ASSERT_EQ(result.failures.size(), 1u);
    // The words "verify copy" show that the comparison caught the difference, not some earlier
    // step such as the copy.
    EXPECT_NE(result.failures[0].message.find("verify copy"), std::string::npos) << result.failures[0].message;
    // The whole copy goes, not only the entry that differs, so the name is free for another
    // attempt.
    EXPECT_FALSE(fs::exists(destination / "Tree"));
    EXPECT_EQ(FinderTestFolder::read(folder.root() / "src/Tree/inner/deep.bin"), "complete");
    EXPECT_EQ(fs::read_symlink(folder.root() / "src/Tree/link"), "inner/deep.bin");
}

// Each case defeats a weaker check. "torn" has 4 bytes against the 8 of "complete", which a size
// check would find, but "COMPLETE" has 8 as well and needs the bytes compared. The stray file
// exists only in the copy, so walking the original alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Copies, FinderMoveBatchSpoiledCopy,
    ::testing::Values(
        CopySpoiler{"Truncated", [](const fs::path& copy) { std::ofstream(copy / "inner/deep.bin") << "torn"; }},
        CopySpoiler{"SameSizeOtherBytes",
                    [](const fs::path& copy) { std::ofstream(copy / "inner/deep.bin") << "COMPLETE"; }},
        CopySpoiler{"LinkToAnotherTargetOfTheSameLength",
                    [](const fs::path& copy) {
                        // A link cannot be created over an existing name, so the old one goes
                        // first. Both link texts are 14 characters long, so their length gives
                        // nothing away.
                        fs::remove(copy / "link");
                        fs::create_symlink("inner/deep.bak", copy / "link");
                    }},
        CopySpoiler{"AnEntryMissing", [](const fs::path& copy) { fs::remove(copy / "inner/deep.bin"); }},
        CopySpoiler{"AnEntryTooMany", [](const fs::path& copy) { std::ofstream(copy / "inner/stray") << "x"; }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FinderMoveBatchTest, ACrossDeviceTargetTakenMeanwhileIsNotReplaced)
{
    fileManager.everyMoveCrossesDevices = true;
    const auto a = folder.file("src/a.txt", "mine");
    const auto destination = folder.folder("dst");
    const auto operations = plan({a}, destination);
    // Takes the name after planning. The copying path must refuse it as a plain rename would, and
    // must not discard the file found there as if it were a failed copy.
    folder.file("dst/a.txt", "theirs");

    const auto result = performFinderMoveBatch(operations, fileManager);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(FinderTestFolder::read(destination / "a.txt"), "theirs");
    EXPECT_EQ(FinderTestFolder::read(a), "mine");
}

TEST_F(FinderMoveBatchTest, WhenTheOriginalCannotBeRemovedTheVerifiedCopyStays)
{
    fileManager.everyMoveCrossesDevices = true;
    const auto a = folder.file("src/a.txt", "alpha");
    // Refuses to remove the original only, so other removals through this manager still work.
    fileManager.beforeRemove = [a](const fs::path& path) {
        if (path == a)
            throw platform::FileError(std::make_error_code(std::errc::permission_denied), "remove", path);
    };
    const auto destination = folder.folder("dst");

    const auto result = performFinderMoveBatch(plan({a}, destination), fileManager);
    // The item counts as failed although its data has arrived: the original is still there, so the
    // move is not complete. Both files are kept, since the copy has already been verified.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(FinderTestFolder::read(destination / "a.txt"), "alpha");
    EXPECT_EQ(FinderTestFolder::read(a), "alpha");
}

TEST_F(FinderMoveBatchTest, AFolderIsNotMovedIntoItselfEvenByAHandMadeOperation)
{
    const auto project = folder.folder("src/project");
    folder.file("src/project/keep.txt", "keep");
    const auto inside = folder.folder("src/project/sub");
    // The planner refuses such a target, so the operation is built by hand. In the first round a
    // plain rename can be refused by the system; in the second moveItem reports only a device
    // error, so the batch itself has to notice the nesting before a copy descends into its own
    // output. The second round reuses the tree and relies on the first leaving it intact.
    for (bool crossDevice : {false, true}) {
        fileManager.everyMoveCrossesDevices = crossDevice;
        const auto result = performFinderMoveBatch({{project, inside / "project"}}, fileManager);
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_NE(result.failures[0].message.find("Invalid argument"), std::string::npos);
        EXPECT_FALSE(fs::exists(inside / "project"));
        EXPECT_EQ(FinderTestFolder::read(project / "keep.txt"), "keep");
    }
}

TEST_F(FinderMoveBatchTest, TheStrictVariantStopsAtTheFirstFailureAndKeepsEarlierMoves)
{
    const auto a = folder.file("src/a.txt", "a");
    const auto b = folder.file("src/b.txt", "b");
    const auto c = folder.file("src/c.txt", "c");
    const auto destination = folder.folder("dst");
    const auto operations = plan({a, b, c}, destination);
    folder.file("dst/b.txt", "taken");

    try {
        // Unlike the batch, this variant reports through an exception and returns no list of what
        // was moved.
        performFinderMove(operations, fileManager);
        FAIL() << "moved everything";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.code(), std::errc::file_exists);
    }
    // The move made before the failure is not undone, and c, which comes after it, is never tried.
    EXPECT_TRUE(fs::exists(destination / "a.txt"));
    EXPECT_TRUE(fs::exists(c));
    EXPECT_FALSE(fs::exists(destination / "c.txt"));
}

} // namespace
} // namespace vantrel::core
