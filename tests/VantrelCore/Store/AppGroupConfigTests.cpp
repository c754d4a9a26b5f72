// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/AppGroupConfig.h"

#include "VantrelCore/Config/ConfigCoding.h"
#include "tests/VantrelCore/Store/StoreTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::StoreTestFiles;

// Checks where the shared configuration and state files are looked for, and how that changes when
// a folder from an earlier version exists. With no such folder, settings and state go to two
// separate places; while one exists, both kinds of file are found in it. The path functions take
// the file manager by reference, and the store makers take the shared pointer itself. Every test
// works in the temporary home of its StoreTestFiles, and the tests build the earlier folders there
// themselves.
class AppGroupConfigTest : public ::testing::Test {
protected:
    // The folder of the shared files in an earlier version's group
    // container.
    fs::path earlierFolder(std::string_view group) const
    {
        return files.dataHome() / group / "Application Support" / "Tervalin";
    }

    StoreTestFiles files;
};

TEST_F(AppGroupConfigTest, SettingsLiveInTheConfigFolderAndStateInTheStateFolder)
{
    EXPECT_EQ(AppGroupConfig::configURL(*files.files), files.settingsFolder() / "config.json");
    EXPECT_EQ(AppGroupConfig::makeStore(files.files).configURL(), files.settingsFolder() / "config.json");
    EXPECT_EQ(AppGroupConfig::sharedStateURL(*files.files, "pointer-originals.json"),
              files.stateFolder() / "pointer-originals.json");
    EXPECT_EQ(AppGroupConfig::makeRuntimePauseStore(files.files).url(), files.stateFolder() / "runtime-pause.json");
    // Only the home folder that the fixture provides is there, so neither working out the paths
    // nor making the two stores touches the disk.
    EXPECT_EQ(StoreTestFiles::tree(files.root()), std::vector<fs::path>{"home"}) << "asking creates nothing";
}

TEST_F(AppGroupConfigTest, WhileAnEarlierFolderIsInPlaceEveryProgramUsesIt)
{
    struct Case {
        const char* name;
        // Created in this order. The last case makes the legacy folder first, so the current group
        // can only win by preference and not by being the older folder.
        std::vector<std::string_view> groupsInPlace;
        std::string_view inUse;
    };
    for (const Case& c : {Case{"the current group's", {AppGroupConfig::identifier}, AppGroupConfig::identifier},
                          Case{"the legacy group's",
                               {AppGroupConfig::legacyIdentifier},
                               AppGroupConfig::legacyIdentifier},
                          Case{"both, the current one first",
                               {AppGroupConfig::legacyIdentifier, AppGroupConfig::identifier},
                               AppGroupConfig::identifier}}) {
        SCOPED_TRACE(c.name);
        // Clears the folders of the case before. Without this the current group's folder would
        // survive into the legacy case and win there.
        fs::remove_all(files.dataHome());
        for (const std::string_view group : c.groupsInPlace)
            fs::create_directories(earlierFolder(group));

        EXPECT_EQ(AppGroupConfig::earlierFolderInUse(*files.files), earlierFolder(c.inUse));
        EXPECT_EQ(AppGroupConfig::configURL(*files.files), earlierFolder(c.inUse) / "config.json");
        // State files share the folder with config.json here, unlike in the new layout.
        EXPECT_EQ(AppGroupConfig::sharedStateURL(*files.files, "finder-cut-set.json"),
                  earlierFolder(c.inUse) / "finder-cut-set.json");
        // The earlier folder is reported whole, as a single item, and not file by file.
        EXPECT_EQ(AppGroupConfig::sharedItems(*files.files), std::vector<fs::path>{earlierFolder(c.inUse)});
    }
}

// An agent that started before the application keeps its stores while the
// application moves the earlier folder: they follow the move, and a write
// never makes the earlier folder again.
TEST_F(AppGroupConfigTest, StoresMadeBeforeTheMoveFollowIt)
{
    const fs::path earlier = earlierFolder(AppGroupConfig::identifier);
    VantrelConfig config;
    config.windowsMode = true;
    StoreTestFiles::write(earlier / "config.json", encodeConfig(config.normalized()));
    StoreTestFiles::write(earlier / "runtime-pause.json", "true");
    // Both stores are made while the earlier folder is in place and are used again after the move
    // without being remade, so they must work out their paths at each use.
    FileConfigStore store = AppGroupConfig::makeStore(files.files);
    const RuntimePauseStore pause = AppGroupConfig::makeRuntimePauseStore(files.files);
    EXPECT_TRUE(store.load().windowsMode);
    EXPECT_TRUE(pause.load());

    // As the application moves it.
    fs::create_directories(files.settingsFolder());
    // A rename does not create missing parent folders, so both targets have to exist before the
    // files are moved.
    fs::create_directories(files.stateFolder());
    fs::rename(earlier / "config.json", files.settingsFolder() / "config.json");
    fs::rename(earlier / "runtime-pause.json", files.stateFolder() / "runtime-pause.json");
    // Takes away the whole group folder. From here on no earlier folder is in place, which is what
    // switches the stores to the new paths.
    fs::remove_all(files.dataHome() / AppGroupConfig::identifier);

    EXPECT_TRUE(store.load().windowsMode);
    EXPECT_TRUE(pause.load());
    pause.save(false);
    // The save has to reach the moved file. Had the store kept its first path, the write would
    // have gone to the earlier folder, which the next line shows is still gone.
    EXPECT_EQ(StoreTestFiles::read(files.stateFolder() / "runtime-pause.json"), "false");
    EXPECT_FALSE(fs::exists(earlier));
}

TEST_F(AppGroupConfigTest, ASaveIntoAFreshHomeMakesOnlyTheNewFolders)
{
    AppGroupConfig::makeStore(files.files).save(VantrelConfig::defaults());
    AppGroupConfig::makeRuntimePauseStore(files.files).save(true);

    // A single save writes the configuration and its last-good copy.
    EXPECT_EQ(StoreTestFiles::tree(files.settingsFolder()),
              (std::vector<fs::path>{"config.json", "config.json.last-good"}));
    EXPECT_EQ(StoreTestFiles::tree(files.stateFolder()), std::vector<fs::path>{"runtime-pause.json"});
    // The earlier folders would lie under the data home, so its absence shows that no save went
    // near them.
    EXPECT_FALSE(fs::exists(files.dataHome()));
}

// What a reset of the local data removes: not the preferences, nor the
// desktop's own values waiting to be put back, nor the agents' logs.
TEST_F(AppGroupConfigTest, TheSharedItemsAreTheSettingsFilesAndTheSharedState)
{
    // Eight files are laid out and five are expected back. preferences.json,
    // desktop-originals.json and the log are the three that must not be listed.
    StoreTestFiles::write(files.settingsFolder() / "config.json", "{}");
    StoreTestFiles::write(files.settingsFolder() / "config.json.last-good", "{}");
    StoreTestFiles::write(files.settingsFolder() / "config.corrupt.1.json", "[");
    StoreTestFiles::write(files.settingsFolder() / "preferences.json", "{}");
    StoreTestFiles::write(files.stateFolder() / "runtime-pause.json", "true");
    StoreTestFiles::write(files.stateFolder() / "finder-cut-set.json", "[]");
    StoreTestFiles::write(files.stateFolder() / "desktop-originals.json", "{}");
    StoreTestFiles::write(files.stateFolder() / "logs" / "agent.log", "");

    // The comparison includes the order: the settings files come first, sorted by name with the
    // corrupt backup among them, and then the state files, where runtime-pause.json comes before
    // finder-cut-set.json.
    EXPECT_EQ(AppGroupConfig::sharedItems(*files.files),
              (std::vector<fs::path>{files.settingsFolder() / "config.corrupt.1.json",
                                     files.settingsFolder() / "config.json",
                                     files.settingsFolder() / "config.json.last-good",
                                     files.stateFolder() / "runtime-pause.json",
                                     files.stateFolder() / "finder-cut-set.json"}));
    // Decides by the bare file name, without a folder or a file manager.
    EXPECT_TRUE(AppGroupConfig::isSettingsFile("config.json"));
    EXPECT_FALSE(AppGroupConfig::isSettingsFile("pointer-originals.json"));
}

} // namespace
} // namespace vantrel::core
