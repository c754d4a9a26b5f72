// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/DurableMigration.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::FinderTestFolder;

// The real file manager, with a hook to make the source's removal fail.
class FailingRemovalFileManager : public platform::LinuxFileManager {
public:
    // Called with the path before each removal. If it throws, the file is not removed; if it is
    // unset, removal works as usual.
    std::function<void(const fs::path&)> beforeRemove;

    void removeItem(const fs::path& path) override
    {
        // Calling an empty std::function would throw std::bad_function_call.
        if (beforeRemove)
            beforeRemove(path);
        LinuxFileManager::removeItem(path);
    }
};

class DurableMigrationTest : public ::testing::Test {
protected:
    // Creates the source file with its content but only names the destination, which does not
    // exist until a test writes it. folder is declared before both paths and so is ready when they
    // are built.
    DurableMigrationTest()
        : source(folder.file("store/history.json", "plain history")), destination(folder.root() / "store/history.sealed")
    {
    }

    // Writes `content` in two pieces, as the clipboard history writes its
    // megabytes.
    static DurableMigration::Write writing(std::string content)
    {
        // Captures a copy of the content, as the writer is called after this function has
        // returned. "sealed" goes out as "sea" and "led", so a commit that kept only one piece
        // would show.
        return [content](platform::FilePieces& pieces) {
            const std::string_view bytes(content);
            pieces.append(bytes.substr(0, bytes.size() / 2));
            pieces.append(bytes.substr(bytes.size() / 2));
        };
    }

    // Everything in the store folder, so leftovers show.
    std::vector<fs::path> storeEntries() const
    {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder.root() / "store"))
            names.push_back(entry.path().filename());
        // A directory is listed in no particular order, so the names are sorted for comparison.
        std::sort(names.begin(), names.end());
        return names;
    }

    FinderTestFolder folder;
    FailingRemovalFileManager files;
    // Built from files, so files has to be declared first.
    DurableMigration migration{files};
    fs::path source;
    fs::path destination;
};

TEST_F(DurableMigrationTest, PutsTheSealedFileInPlaceOwnerOnlyAndThenRemovesTheSource)
{
    // This umask takes away the owner's write bit and all rights of group and others, so a file
    // created with mode 0600 would come out as 0400. Finding 0600 below shows that the mode does
    // not depend on the umask. The umask belongs to the whole process and is put back right after
    // the commit.
    const mode_t previousUmask = ::umask(0277);
    migration.commit(source, destination, writing("sealed"));
    ::umask(previousUmask);
    EXPECT_EQ(FinderTestFolder::read(destination), "sealed");
    EXPECT_EQ(fs::status(destination).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(storeEntries(), std::vector<fs::path>{"history.sealed"});

    // Again, with the source gone: only writes and protects.
    migration.commit(source, destination, writing("sealed again"));
    // The second commit replaces the existing destination and does not treat the missing source as
    // an error.
    EXPECT_EQ(FinderTestFolder::read(destination), "sealed again");
}

TEST_F(DurableMigrationTest, TheContentIsMadeInAnOwnerOnlyFileNotAtTheDestination)
{
    // An older destination makes it visible whether the commit touches that file before the new
    // content is complete.
    folder.file("store/history.sealed", "earlier sealed");
    std::vector<fs::path> madeIn;
    std::optional<fs::perms> permissions;
    std::string destinationWhileWriting;
    // This writer looks at the folder from inside the commit, after its first piece, which is the
    // only moment the unfinished file can be seen.
    migration.commit(source, destination, [&](platform::FilePieces& pieces) {
        pieces.append("sealed");
        // The file being written is the one entry that is new; the
        // destination still holds what it held.
        for (const auto& entry : fs::directory_iterator(folder.root() / "store"))
            if (entry.path() != source && entry.path() != destination)
                madeIn.push_back(entry.path());
        // Avoids indexing an empty list; a wrong count is reported by the assertion after the
        // commit.
        if (madeIn.size() == 1)
            permissions = fs::status(madeIn[0]).permissions() & fs::perms::all;
        destinationWhileWriting = FinderTestFolder::read(destination);
    });
    ASSERT_EQ(madeIn.size(), 1u);
    EXPECT_EQ(permissions, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(destinationWhileWriting, "earlier sealed");
    EXPECT_EQ(FinderTestFolder::read(destination), "sealed");
    // The working file's name is gone once the commit is done, so no second copy of the content
    // stays behind.
    EXPECT_FALSE(fs::exists(madeIn[0]));
}

TEST_F(DurableMigrationTest, AFailedCheckLeavesNoDestinationAndKeepsTheSource)
{
    EXPECT_THROW(migration.commit(source, destination,
                                  [](platform::FilePieces& pieces) {
                                      // Some content is written before the throw, so the commit
                                      // has an unfinished file to clear away. The exception has to
                                      // reach the caller with its own type.
                                      pieces.append("sealed");
                                      throw std::domain_error("does not open");
                                  }),
                 std::domain_error);
    EXPECT_EQ(FinderTestFolder::read(source), "plain history");
    // The unfinished file would appear in this list if it had been left behind.
    EXPECT_EQ(storeEntries(), std::vector<fs::path>{"history.json"});
}

TEST_F(DurableMigrationTest, AFailedCheckKeepsAnEarlierDestinationIntact)
{
    folder.file("store/history.sealed", "earlier sealed");
    EXPECT_THROW(migration.commit(source, destination,
                                  [](platform::FilePieces& pieces) {
                                      pieces.append("sealed");
                                      throw std::domain_error("does not open");
                                  }),
                 std::domain_error);
    EXPECT_EQ(FinderTestFolder::read(destination), "earlier sealed");
    // Both earlier files are there and nothing else: a failed commit neither consumes the source
    // nor replaces the destination.
    EXPECT_EQ(storeEntries(), (std::vector<fs::path>{"history.json", "history.sealed"}));
}

TEST_F(DurableMigrationTest, AFailureOfTheDiskIsRaisedAndKeepsTheSource)
{
    // A folder in the destination's place cannot be renamed over.
    fs::create_directories(destination / "inside");
    // A try block is used because the test also looks into the error, which EXPECT_THROW would not
    // allow.
    try {
        migration.commit(source, destination, writing("sealed"));
        FAIL() << "committed";
    } catch (const platform::FileError& error) {
        // Naming the rename shows that the content was written in full and only the last step
        // failed.
        EXPECT_EQ(error.operation(), "rename");
    }
    EXPECT_EQ(FinderTestFolder::read(source), "plain history");
    // history.sealed is the folder made above; the working file must be cleared away after a
    // failed rename too.
    EXPECT_EQ(storeEntries(), (std::vector<fs::path>{"history.json", "history.sealed"}));
}

TEST_F(DurableMigrationTest, AFailedRemovalOfTheSourceIsRaisedAfterTheDestinationIsSafe)
{
    // Refuses only the source, so any other removal still goes through.
    files.beforeRemove = [this](const fs::path& path) {
        if (path == source)
            throw platform::FileError(std::make_error_code(std::errc::permission_denied), "remove", path);
    };
    EXPECT_THROW(migration.commit(source, destination, writing("sealed")), platform::FileError);
    // The destination is complete before the source is removed. A failure at that point leaves
    // both files, so the history is never without a copy.
    EXPECT_EQ(FinderTestFolder::read(destination), "sealed");
    EXPECT_TRUE(fs::exists(source));
}

TEST_F(DurableMigrationTest, WithoutASourceOnlyTheDestinationIsWritten)
{
    migration.commit(std::nullopt, destination, writing("fresh"));
    EXPECT_EQ(FinderTestFolder::read(destination), "fresh");
    // The fixture's source file exists all the same, and a commit that was not given it must leave
    // it alone.
    EXPECT_TRUE(fs::exists(source));
}

} // namespace
} // namespace vantrel::core
