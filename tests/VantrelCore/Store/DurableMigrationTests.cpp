#include "VantrelCore/Store/DurableMigration.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <system_error>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::FinderTestFolder;

// The real file manager, with a hook to make the source's removal fail.
class FailingRemovalFileManager : public platform::LinuxFileManager {
public:
    std::function<void(const fs::path&)> beforeRemove;

    void removeItem(const fs::path& path) override
    {
        if (beforeRemove)
            beforeRemove(path);
        LinuxFileManager::removeItem(path);
    }
};

class DurableMigrationTest : public ::testing::Test {
protected:
    DurableMigrationTest()
        : source(folder.file("store/history.json", "plain history")), destination(folder.root() / "store/history.sealed")
    {
    }

    // Writes as the clipboard history does: whole and atomically, 0644.
    DurableMigration::Write writeFile()
    {
        return [this](std::string_view bytes, const fs::path& location) {
            written.push_back(location);
            files.writeFileAtomically(location, bytes);
        };
    }

    static DurableMigration::Verify expecting(std::string expected)
    {
        return [expected](std::string_view bytes) { return bytes == expected; };
    }

    // Everything in the store folder, so leftovers show.
    std::vector<fs::path> storeEntries() const
    {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder.root() / "store"))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    FinderTestFolder folder;
    FailingRemovalFileManager files;
    DurableMigration migration{files};
    fs::path source;
    fs::path destination;
    std::vector<fs::path> written;
};

TEST_F(DurableMigrationTest, PutsTheSealedFileInPlaceOwnerOnlyAndThenRemovesTheSource)
{
    migration.commit(source, destination, [] { return std::string("sealed"); }, writeFile(), expecting("sealed"));
    EXPECT_EQ(FinderTestFolder::read(destination), "sealed");
    EXPECT_EQ(fs::status(destination).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(storeEntries(), std::vector<fs::path>{"history.sealed"});

    // Again, with the source gone: only writes, protects and checks.
    migration.commit(source, destination, [] { return std::string("sealed again"); }, writeFile(),
                     expecting("sealed again"));
    EXPECT_EQ(FinderTestFolder::read(destination), "sealed again");
}

TEST_F(DurableMigrationTest, WriteStagesTheBytesInAPrivateFolderNotAtTheDestination)
{
    std::optional<fs::perms> stagingFolderPermissions;
    std::optional<fs::perms> checkedFilePermissions;
    bool destinationExistedAtCheck = true;
    migration.commit(
        source, destination, [] { return std::string("sealed"); },
        [&](std::string_view bytes, const fs::path& location) {
            stagingFolderPermissions = fs::status(location.parent_path()).permissions() & fs::perms::all;
            writeFile()(bytes, location);
        },
        [&](std::string_view bytes) {
            // What is checked is already owner-only, and nothing is at the
            // destination until the check has passed.
            checkedFilePermissions = fs::status(written.at(0)).permissions() & fs::perms::all;
            destinationExistedAtCheck = fs::exists(destination);
            return bytes == "sealed";
        });
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0], destination);
    EXPECT_EQ(written[0].filename(), destination.filename());
    EXPECT_EQ(stagingFolderPermissions, fs::perms::owner_all);
    EXPECT_EQ(checkedFilePermissions, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(destinationExistedAtCheck);
    EXPECT_FALSE(fs::exists(written[0].parent_path()));
}

TEST_F(DurableMigrationTest, AFailedCheckLeavesNoDestinationAndKeepsTheSource)
{
    try {
        migration.commit(source, destination, [] { return std::string("sealed"); }, writeFile(),
                         [](std::string_view) { return false; });
        FAIL() << "committed";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.code(), std::errc::io_error);
        EXPECT_EQ(error.operation(), "verify");
    }
    EXPECT_EQ(FinderTestFolder::read(source), "plain history");
    EXPECT_EQ(storeEntries(), std::vector<fs::path>{"history.json"});
}

TEST_F(DurableMigrationTest, AFailedCheckKeepsAnEarlierDestinationIntact)
{
    folder.file("store/history.sealed", "earlier sealed");
    EXPECT_THROW(migration.commit(source, destination, [] { return std::string("sealed"); }, writeFile(),
                                  [](std::string_view) { return false; }),
                 platform::FileError);
    EXPECT_EQ(FinderTestFolder::read(destination), "earlier sealed");
}

TEST_F(DurableMigrationTest, TheCheckSeesWhatReachedTheDiskNotWhatWasProduced)
{
    const auto corruptingWrite = [this](std::string_view, const fs::path& location) {
        files.writeFileAtomically(location, "truncat");
    };
    EXPECT_THROW(migration.commit(source, destination, [] { return std::string("truncated"); }, corruptingWrite,
                                  expecting("truncated")),
                 platform::FileError);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(fs::exists(source));
}

TEST_F(DurableMigrationTest, ASealThatFailsWritesNothing)
{
    EXPECT_THROW(migration.commit(
                     source, destination, []() -> std::string { throw std::runtime_error("no key"); }, writeFile(),
                     expecting("")),
                 std::runtime_error);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(storeEntries(), std::vector<fs::path>{"history.json"});
}

TEST_F(DurableMigrationTest, ErrorsOfTheStepsAreRaisedUnchanged)
{
    const auto failingWrite = [](std::string_view, const fs::path&) { throw std::logic_error("disk full"); };
    EXPECT_THROW(migration.commit(source, destination, [] { return std::string("x"); }, failingWrite, expecting("x")),
                 std::logic_error);
    EXPECT_EQ(storeEntries(), std::vector<fs::path>{"history.json"});

    const auto failingVerify = [](std::string_view) -> bool { throw std::domain_error("bad seal"); };
    EXPECT_THROW(migration.commit(source, destination, [] { return std::string("x"); }, writeFile(), failingVerify),
                 std::domain_error);
    EXPECT_TRUE(fs::exists(source));
}

TEST_F(DurableMigrationTest, AFailedRemovalOfTheSourceIsRaisedAfterTheDestinationIsSafe)
{
    files.beforeRemove = [this](const fs::path& path) {
        if (path == source)
            throw platform::FileError(std::make_error_code(std::errc::permission_denied), "remove", path);
    };
    EXPECT_THROW(migration.commit(source, destination, [] { return std::string("sealed"); }, writeFile(),
                                  expecting("sealed")),
                 platform::FileError);
    EXPECT_EQ(FinderTestFolder::read(destination), "sealed");
    EXPECT_TRUE(fs::exists(source));
}

TEST_F(DurableMigrationTest, WithoutASourceOnlyTheDestinationIsWritten)
{
    migration.commit(std::nullopt, destination, [] { return std::string("fresh"); }, writeFile(),
                     expecting("fresh"));
    EXPECT_EQ(FinderTestFolder::read(destination), "fresh");
    EXPECT_TRUE(fs::exists(source));
}

} // namespace
} // namespace vantrel::core
