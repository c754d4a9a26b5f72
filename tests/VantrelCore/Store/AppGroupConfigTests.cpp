#include "VantrelCore/Store/AppGroupConfig.h"

#include "tests/VantrelCore/Store/StoreTestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::StoreTestFiles;

class AppGroupConfigTest : public ::testing::Test {
protected:
    StoreTestFiles files;
};

TEST_F(AppGroupConfigTest, ConfigLivesInTheContainersTervalinFolder)
{
    const fs::path container = files.dataHome() / "K3T8W2R6VM.com.caldremon.tervalin";
    EXPECT_EQ(AppGroupConfig::configURL(*files.files), container / "Application Support" / "Tervalin" / "config.json");
    EXPECT_EQ(AppGroupConfig::makeStore(files.files).configURL(), AppGroupConfig::configURL(*files.files));
    EXPECT_FALSE(fs::exists(container));
}

TEST_F(AppGroupConfigTest, WithoutAContainerConfigLivesInTheDebugFolder)
{
    files.files->hasContainers = false;
    files.files->supportDirectories = std::vector<fs::path>{"/support/first", "/support/second"};
    EXPECT_EQ(AppGroupConfig::configURL(*files.files), fs::path("/support/first/Tervalin-Debug/config.json"));

    files.files->supportDirectories = std::vector<fs::path>{};
    EXPECT_EQ(AppGroupConfig::configURL(*files.files),
              files.home() / "Library" / "Application Support" / "Tervalin-Debug" / "config.json");
    EXPECT_EQ(StoreTestFiles::tree(files.root()), std::vector<fs::path>{"home"});
}

// Two container roots with a helper to lay out their configuration folders.
class LegacyMigrationTest : public AppGroupConfigTest {
protected:
    fs::path legacy = files.root() / "legacy";
    fs::path current = files.root() / "current";
    fs::path legacyFolder = legacy / "Application Support" / "Tervalin";
    fs::path currentFolder = current / "Application Support" / "Tervalin";
    fs::path marker = current / ".migrated-from-legacy-group";

    bool migrate() { return AppGroupConfig::migrateLegacyContainer(legacy, current, *files.files); }
};

TEST_F(LegacyMigrationTest, CopiesTheWholeFolderWithoutOverwritingOrRemovingAndMarksTheContainer)
{
    StoreTestFiles::write(legacyFolder / "config.json", "legacy config");
    StoreTestFiles::write(legacyFolder / "runtime-pause.json", "true");
    StoreTestFiles::write(legacyFolder / "pointer-originals.json", "legacy originals");
    StoreTestFiles::write(currentFolder / "pointer-originals.json", "current originals");

    EXPECT_TRUE(migrate());

    EXPECT_EQ(StoreTestFiles::read(currentFolder / "config.json"), "legacy config");
    EXPECT_EQ(StoreTestFiles::read(currentFolder / "runtime-pause.json"), "true");
    EXPECT_EQ(StoreTestFiles::read(currentFolder / "pointer-originals.json"), "current originals");
    EXPECT_TRUE(fs::is_regular_file(marker));
    EXPECT_EQ(fs::file_size(marker), 0u);
    EXPECT_EQ(StoreTestFiles::tree(legacy).size(), 5u) << "the legacy data stays";

    // Once marked, never again, even with new legacy data.
    fs::remove(currentFolder / "config.json");
    EXPECT_FALSE(migrate());
    EXPECT_FALSE(fs::exists(currentFolder / "config.json"));
}

TEST_F(LegacyMigrationTest, NothingToMoveStillMarksTheContainer)
{
    struct Case {
        const char* name;
        bool legacyConfig;
        bool currentConfig;
    };
    for (const Case& c : {Case{"legacy config absent", false, false}, Case{"current config present", true, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(legacy);
        fs::remove_all(current);
        if (c.legacyConfig)
            StoreTestFiles::write(legacyFolder / "config.json", "legacy config");
        StoreTestFiles::write(legacyFolder / "other.json", "legacy other");
        if (c.currentConfig)
            StoreTestFiles::write(currentFolder / "config.json", "current config");

        EXPECT_FALSE(migrate());
        EXPECT_TRUE(fs::exists(marker));
        EXPECT_FALSE(fs::exists(currentFolder / "other.json"));
        if (c.currentConfig) {
            EXPECT_EQ(StoreTestFiles::read(currentFolder / "config.json"), "current config");
        }
    }
}

TEST_F(LegacyMigrationTest, AFolderThatCannotBeListedLeavesNoMarkerSoTheNextStartTriesAgain)
{
    StoreTestFiles::write(legacyFolder / "config.json", "legacy config");
    files.files->failingListings[legacyFolder] = EACCES;

    EXPECT_FALSE(migrate());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(currentFolder));

    files.files->failingListings.clear();
    EXPECT_TRUE(migrate());
}

TEST_F(LegacyMigrationTest, FailedCopiesAreSkippedAndOnlyACopiedConfigCountsAsDone)
{
    StoreTestFiles::write(legacyFolder / "a.json", "a");
    StoreTestFiles::write(legacyFolder / "config.json", "legacy config");
    StoreTestFiles::write(legacyFolder / "z.json", "z");
    files.files->failingCopies[legacyFolder / "a.json"] = EIO;
    files.files->failingCopies[legacyFolder / "config.json"] = ENOSPC;

    EXPECT_FALSE(migrate());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(StoreTestFiles::tree(currentFolder), std::vector<fs::path>{"z.json"});

    files.files->failingCopies.erase(legacyFolder / "config.json");
    EXPECT_TRUE(migrate());
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(StoreTestFiles::tree(currentFolder), (std::vector<fs::path>{"config.json", "z.json"}));
}

TEST_F(AppGroupConfigTest, TheLegacyGroupsContainerIsFoundLikeTheCurrentOne)
{
    const fs::path legacyConfig =
        files.dataHome() / "group.com.caldremon.tervalin" / "Application Support" / "Tervalin" / "config.json";
    StoreTestFiles::write(legacyConfig, "legacy config");

    EXPECT_TRUE(AppGroupConfig::migrateLegacyContainerIfNeeded(*files.files));
    EXPECT_EQ(StoreTestFiles::read(AppGroupConfig::configURL(*files.files)), "legacy config");
    EXPECT_TRUE(fs::exists(files.dataHome() / AppGroupConfig::identifier / ".migrated-from-legacy-group"));
    EXPECT_FALSE(AppGroupConfig::migrateLegacyContainerIfNeeded(*files.files));

    files.files->hasContainers = false;
    EXPECT_FALSE(AppGroupConfig::migrateLegacyContainerIfNeeded(*files.files));
}

} // namespace
} // namespace vantrel::core
