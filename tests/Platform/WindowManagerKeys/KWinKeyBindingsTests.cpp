// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerKeysTestSupport.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/WindowManagerKeys/linux/KWinKeyBindings.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace platform {
namespace {

struct EntryCase {
    std::string name;
    std::string text;
    std::optional<std::string> value;
    std::string expected;
};

class KWinEntryTable : public ::testing::TestWithParam<EntryCase> {};

// The one entry changes; every other line stays as it was.
TEST_P(KWinEntryTable, ChangesTheEntryAndNothingElse)
{
    const EntryCase& row = GetParam();
    EXPECT_EQ(KWinKeyBindings::withEntry(row.text, "ModifierOnlyShortcuts", "Meta", row.value), row.expected);
    EXPECT_EQ(KWinKeyBindings::entry(row.expected, "ModifierOnlyShortcuts", "Meta"), row.value);
}

const std::string launcher = "org.kde.plasmashell,/PlasmaShell,org.kde.PlasmaShell,activateLauncherMenu";

INSTANTIATE_TEST_SUITE_P(
    Files, KWinEntryTable,
    ::testing::Values(
        EntryCase{"SetAsideInTheGroup", "[Desktops]\nNumber=2\n\n[ModifierOnlyShortcuts]\nMeta=" + launcher + "\nShift=x\n",
                  "", "[Desktops]\nNumber=2\n\n[ModifierOnlyShortcuts]\nMeta=\nShift=x\n"},
        EntryCase{"PutBackWhereItWas", "[ModifierOnlyShortcuts]\nMeta=\n[Windows]\nA=1\n", launcher,
                  "[ModifierOnlyShortcuts]\nMeta=" + launcher + "\n[Windows]\nA=1\n"},
        EntryCase{"AddedToAFileWithoutTheGroup", "[Windows]\nA=1\n", "", "[Windows]\nA=1\n\n[ModifierOnlyShortcuts]\nMeta=\n"},
        EntryCase{"AddedToTheGroupBeforeTheNextOne", "[ModifierOnlyShortcuts]\nShift=x\n[Windows]\nA=1\n", "",
                  "[ModifierOnlyShortcuts]\nShift=x\nMeta=\n[Windows]\nA=1\n"},
        EntryCase{"TakenOutForTheDefault", "[ModifierOnlyShortcuts]\nMeta=\nShift=x\n", std::nullopt,
                  "[ModifierOnlyShortcuts]\nShift=x\n"},
        EntryCase{"AMetaOfAnotherGroupStays", "[Other]\nMeta=keep\n", "", "[Other]\nMeta=keep\n\n[ModifierOnlyShortcuts]\nMeta=\n"},
        EntryCase{"AnEmptyFile", "", "", "[ModifierOnlyShortcuts]\nMeta=\n"}),
    [](const auto& row) { return row.param.name; });

// KWin opens the launcher on Meta by default: without an entry of the
// user's, the setting is found with no value, set aside to nothing and put
// back by taking the entry out again.
TEST(KWinKeyBindings, TheSuperKeyAloneIsFoundSetAsideAndPutBackByteForByte)
{
    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    std::filesystem::create_directories(files->configDirectory());
    const std::filesystem::path kwinrc = files->configDirectory() / "kwinrc";
    const std::string original = "[Compositing]\nBackend=XRender\n\n[ModifierOnlyShortcuts]\nShift=\n";
    std::ofstream(kwinrc) << original;
    KWinKeyBindings kwin({files, "unix:path=/nonexistent"});

    KeyChordSet superAlone;
    superAlone.add(55, 0);
    EXPECT_TRUE(kwin.settingsBinding(testing::switcherAndSnapKeys()).value().empty())
        << "KWin's own chords are its global shortcuts' business";
    const auto found = kwin.settingsBinding(superAlone);
    ASSERT_TRUE(found.ok()) << found.error().message;
    const std::string place = "kwinrc:" + kwinrc.string() + "#ModifierOnlyShortcuts/Meta";
    ASSERT_EQ(found.value(), (std::vector<WindowManagerKeySetting>{{place, std::nullopt, ""}}));

    ASSERT_TRUE(kwin.setValue(place, "").ok()) << "KWin need not be on the bus";
    EXPECT_EQ(kwin.value(place).value(), "");
    EXPECT_TRUE(kwin.settingsBinding(superAlone).value().empty()) << "Meta opens nothing now";
    ASSERT_TRUE(kwin.setValue(place, std::nullopt).ok());
    EXPECT_EQ(testing::fileText(kwinrc), original);
}

} // namespace
} // namespace platform
