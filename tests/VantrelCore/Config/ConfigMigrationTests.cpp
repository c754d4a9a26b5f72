// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigTestSupport.h"

#include "VantrelCore/Config/ConfigMigration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vantrel::core {
namespace {

// Every row carries the same old settings under a different schema version:
// file search off, a custom screenshot hot key, and Bluetooth tiles.
std::string documentAtVersion(const std::string& version)
{
    // The version is spliced in as raw JSON, so "null" becomes a JSON null and "-3" a number.
    // Bluetooth appears twice so that a step removing only the first would show.
    return R"({"schemaVersion":)" + version + R"(,
        "launcher":{"searchFiles":false},
        "screenshot":{"hotKey":{"keyCode":20,"modifiers":12}},
        "tray":{"clockFlyout":true,"quickToggles":["bluetooth","screenshot","bluetooth","sound"],
                "osd":{"enabled":true,"position":"bottomCenter","style":"windows"},"hideRedundantSystemItems":false}})";
}

struct MigrationRow {
    const char* name;
    const char* version;
    std::int64_t versionAfter;
    // The value expected after decoding, not whether the step ran; the document stores false, so
    // true means the step turned it on. The two fields below do say whether their step ran.
    bool searchFiles;
    bool hotKeyReset;
    bool tilesMigrated;
};

void PrintTo(const MigrationRow& row, std::ostream* out)
{
    *out << row.name;
}

class Migration : public testing::TestWithParam<MigrationRow> {};

TEST_P(Migration, AppliesTheStepsOfItsVersion)
{
    // Decoding runs the migration itself, so the test needs no separate call.
    const MigrationRow& row = GetParam();
    VantrelConfig config = decodeConfig(documentAtVersion(row.version));

    EXPECT_EQ(config.schemaVersion, row.versionAfter);
    EXPECT_EQ(config.launcher.searchFiles, row.searchFiles);
    KeyboardHotKey storedHotKey{20, {12}};
    EXPECT_EQ(config.screenshot.hotKey, row.hotKeyReset ? KeyboardHotKey::defaultScreenshot() : storedHotKey);
    using enum TrayTileID;
    std::vector<TrayTileID> storedTiles{bluetooth, screenshot, bluetooth, sound};
    // Both Bluetooth tiles go, and the others keep their order.
    std::vector<TrayTileID> migratedTiles{screenshot, sound};
    EXPECT_EQ(config.tray.quickToggles, row.tilesMigrated ? migratedTiles : storedTiles);
}

// Steps add up: an older document gets its own step and all later ones. Version 4 resets the hot
// key and migrates the tiles but keeps file search off; version 5 migrates only the tiles; version
// 6 just gains the new number. A version above the current 7 is left alone, number included.
const MigrationRow migrationRows[] = {
    {"Absent", "null", 7, true, true, true},
    {"Negative", "-3", 7, true, true, true},
    {"Zero", "0", 7, true, true, true},
    {"Schema1", "1", 7, true, true, true},
    {"Schema3", "3", 7, false, true, true},
    {"Schema4", "4", 7, false, true, true},
    {"Schema5", "5", 7, false, false, true},
    {"Schema6", "6", 7, false, false, false},
    {"Schema7", "7", 7, false, false, false},
    {"Schema9FromANewerRelease", "9", 9, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Config, Migration, testing::ValuesIn(migrationRows),
                         [](const testing::TestParamInfo<MigrationRow>& row) { return std::string(row.param.name); });

TEST(ConfigMigrationSteps, OnlyVersionSixGivesTheDefaultRecord)
{
    EXPECT_EQ(decodeConfig(R"({"schemaVersion":6})"), VantrelConfig::defaults());
    // A newer document keeps its number, so the expected record differs from the defaults in that
    // field alone.
    VantrelConfig newer = VantrelConfig::defaults();
    newer.schemaVersion = 9;
    EXPECT_EQ(decodeConfig(R"({"schemaVersion":9})"), newer);
}

TEST(ConfigMigrationSteps, EmptyTileListStaysEmpty)
{
    // Calls the step directly, without decoding, so that nothing else can touch the list. Version
    // 5 makes the tile step run, and it must not refill a list that is empty.
    VantrelConfig config;
    config.schemaVersion = 5;
    config.tray.quickToggles.clear();
    migrateConfigSchema(config);
    EXPECT_TRUE(config.tray.quickToggles.empty());
    EXPECT_EQ(config.schemaVersion, vantrelCurrentSchemaVersion);
}

TEST(ConfigMigrationSteps, NewerSchemaIsWrittenBackUnchanged)
{
    std::string document = documentAtVersion("9");
    VantrelConfig config = decodeConfig(document);
    EXPECT_EQ(decodeConfig(encodeConfig(config)), config);
    // Looks at the written text as well, since the tile must still be there under its stored name.
    EXPECT_NE(encodeConfig(config).find("\"bluetooth\""), std::string::npos);
}

} // namespace
} // namespace vantrel::core
