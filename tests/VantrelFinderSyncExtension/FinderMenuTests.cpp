// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelFinderSyncExtension/FinderMenu.h"

#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include "VantrelCore/Store/AppGroupConfig.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace vantrel::finder_extension {
namespace {

namespace fs = std::filesystem;
using Action = FinderAction;
using vantrel::core::FinderCutSet;
using vantrel::core::VantrelConfig;

// A menu as its lines read: titles, and "-" for a separator.
std::vector<std::string> lines(const std::optional<FinderMenu>& menu)
{
    // No menu reads as an empty list, which is why the cases without a menu expect {}.
    std::vector<std::string> result;
    if (!menu)
        return result;
    // A separator's action is not read; the title lookup dereferences it, so the separator test
    // has to come first.
    for (const auto& entry : menu->entries)
        result.emplace_back(entry.isSeparator() ? "-" : std::string(finderActionTitle(*entry.action)));
    return result;
}

// The constants below fill this by position, so reordering the fields would silently change what
// those cases switch on.
struct Switches {
    bool windowsMode = true;
    bool addressBar = true;
    bool cutPasteMove = true;
    bool newItems = true;
};

// Starts from the defaults and overrides just these four settings, so a case depends on its
// switches and not on the default values of those settings.
VantrelConfig configWith(const Switches& switches)
{
    VantrelConfig config = VantrelConfig::defaults();
    config.windowsMode = switches.windowsMode;
    config.finder.addressBar = switches.addressBar;
    config.finder.cutPasteMove = switches.cutPasteMove;
    config.finder.newFileContextItems = switches.newItems;
    return config;
}

// Paths are relative to the test folder, which holds "docs/" with
// "docs/a.txt" and "other/".
struct MenuCase {
    // Becomes the test's name suffix, so it must be unique in the table and hold only characters
    // that GoogleTest allows in names.
    const char* name;
    Switches switches;
    FinderMenuKind kind;
    std::vector<std::string> selection;
    // Empty when the request names no targeted item, which is different from naming one that does
    // not exist, as "docs/gone" does.
    std::optional<std::string> targeted;
    // When set, the cut set holds "other"; otherwise no cut set is passed at all.
    bool cutPending;
    std::vector<std::string> expectedLines;
    // Compared only when a menu comes back; empty then means that the menu must have no target
    // folder.
    std::optional<std::string> expectedTarget;
};

// GoogleTest builds a new fixture for each case, so files made by one case do not carry over to
// the next through this object.
class FinderMenuTableTest : public ::testing::TestWithParam<MenuCase> {
protected:
    vantrel::core::testing::FinderTestFolder folder;
    platform::LinuxFileManager files;
};

TEST_P(FinderMenuTableTest, OffersTheItemsTheSwitchesAndTheFileManagersStateAllow)
{
    const auto& c = GetParam();
    // Both folders have to exist on disk before the menu is built, because the result depends on
    // whether a path is a folder: "other" stands for itself, "docs/a.txt" for "docs".
    folder.file("docs/a.txt");
    folder.folder("other");
    FinderMenuRequest request{c.kind, {}, {}};
    for (const auto& item : c.selection)
        request.selection.push_back(folder.root() / item);
    if (c.targeted)
        request.targeted = folder.root() / *c.targeted;
    std::optional<FinderCutSet> cutSet;
    // The path in the set need not relate to the selection; a pending item is enough for paste to
    // be offered where the other conditions hold.
    if (c.cutPending)
        cutSet = FinderCutSet{{folder.root() / "other"}, {}};

    const auto menu = buildFinderMenu(request, configWith(c.switches), cutSet, files);

    EXPECT_EQ(lines(menu), c.expectedLines);
    // The target can be read only from a menu that exists; whether one should exist shows in the
    // lines compared above.
    if (menu) {
        const std::optional<fs::path> target =
            c.expectedTarget ? std::optional(folder.root() / *c.expectedTarget) : std::nullopt;
        EXPECT_EQ(menu->targetFolder, target);
    }
}

// The values in the sets below are, in order, windowsMode, addressBar, cutPasteMove and newItems.
const Switches allOn{};
const Switches windowsModeOff{false, true, true, true};
const Switches allSwitchesOff{true, false, false, false};
const Switches onlyAddressBar{true, true, false, false};
const Switches onlyCutPasteMove{true, false, true, false};
const Switches onlyNewItems{true, false, false, true};

// The cases fix three rules. Separators stand only between groups, so a lone "Cut with Tervalin"
// has none. Cut needs the selectedItems kind: a container or sidebar request with "docs/a.txt"
// selected offers none. The target comes from the targeted path or the selection: {"other",
// "docs"} gives "other", the first item, while a file or a vanished path such as "docs/gone" gives
// its parent "docs". With no target, paste and the new items drop out even when a cut is pending.
INSTANTIATE_TEST_SUITE_P(
    Menus, FinderMenuTableTest,
    ::testing::Values(
        MenuCase{"WindowsModeOffGivesNoMenu", windowsModeOff, FinderMenuKind::selectedItems, {"docs/a.txt"}, {}, true,
                 {}, {}},
        MenuCase{"AllSwitchesOffGivesNoMenuNotAnEmptyOne", allSwitchesOff, FinderMenuKind::selectedItems,
                 {"docs/a.txt"}, {}, true, {}, {}},
        MenuCase{"AddressBarAloneWithoutSelection", onlyAddressBar, FinderMenuKind::container, {}, {}, false,
                 {"Open Clipboard Path"}, {}},
        MenuCase{"AddressBarAloneWithSelection", onlyAddressBar, FinderMenuKind::selectedItems, {"docs/a.txt"}, {},
                 true, {"Open Clipboard Path"}, "docs"},
        MenuCase{"SelectionMenuOfAFile", allOn, FinderMenuKind::selectedItems, {"docs/a.txt"}, {}, false,
                 {"Open Clipboard Path", "-", "Cut with Tervalin", "-", "New Text File", "New Folder"}, "docs"},
        MenuCase{"SelectionMenuOfAFolderTargetsTheFolder", allOn, FinderMenuKind::selectedItems, {"other", "docs"},
                 {}, true,
                 {"Open Clipboard Path", "-", "Cut with Tervalin", "-", "Paste Move Here", "-", "New Text File",
                  "New Folder"},
                 "other"},
        MenuCase{"BackgroundMenuWithSelectionOffersNoCut", allOn, FinderMenuKind::container, {"docs/a.txt"}, "docs",
                 true, {"Open Clipboard Path", "-", "Paste Move Here", "-", "New Text File", "New Folder"}, "docs"},
        MenuCase{"CutComesFirstWithoutSeparator", onlyCutPasteMove, FinderMenuKind::selectedItems, {"docs/a.txt"}, {},
                 false, {"Cut with Tervalin"}, "docs"},
        MenuCase{"PasteNeedsATargetFolder", allOn, FinderMenuKind::container, {}, {}, true, {"Open Clipboard Path"},
                 {}},
        MenuCase{"ATargetedFileStandsForItsFolder", onlyNewItems, FinderMenuKind::toolbar, {}, "docs/a.txt", false,
                 {"New Text File", "New Folder"}, "docs"},
        MenuCase{"AVanishedTargetStandsForItsFolder", onlyNewItems, FinderMenuKind::container, {}, "docs/gone", false,
                 {"New Text File", "New Folder"}, "docs"},
        MenuCase{"SidebarWithSelectionOffersNoCut", onlyCutPasteMove, FinderMenuKind::sidebar, {"docs/a.txt"}, {},
                 true, {"Paste Move Here"}, "docs"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The table passes either no cut set or one with an item; this is the third state, a set that is
// present but empty. With only cutPasteMove on and a container request, paste is the sole
// candidate, so leaving it out leaves no menu.
TEST(FinderMenuTest, ACutSetWithoutItemsOffersNoPaste)
{
    vantrel::core::testing::FinderTestFolder folder;
    platform::LinuxFileManager files;
    const FinderMenuRequest request{FinderMenuKind::container, {}, folder.folder("docs")};
    const auto menu = buildFinderMenu(request, configWith(onlyCutPasteMove), FinderCutSet{}, files);
    EXPECT_EQ(menu, std::nullopt);
}

// The shared files are read afresh at every request.
class FinderMenuSharedFilesTest : public ::testing::Test {
protected:
    // config.json among the settings, the cut set among the state.
    void write(const std::string& name, const std::string& content) const
    {
        // The settings folder is taken from the parent of configURL, while state files get their
        // full path from sharedStateURL, so the tests write where the code under test looks.
        const fs::path file = vantrel::core::AppGroupConfig::isSettingsFile(name)
                                ? vantrel::core::AppGroupConfig::configURL(files).parent_path() / name
                                : vantrel::core::AppGroupConfig::sharedStateURL(files, name);
        // An ofstream creates the file but not its folders, so without this the write would fail
        // unnoticed.
        fs::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement, so the content is on file
        // before the next request reads it.
        std::ofstream(file) << content;
    }

    vantrel::core::testing::FinderTestFolder folder;
    platform::LinuxFileManager files;
    platform::ScopedLogCapture log;
};

// A missing configuration is an ordinary state: no menu and no log record, unlike the unreadable
// one in the next test.
TEST_F(FinderMenuSharedFilesTest, WithoutAConfigurationThereIsNoMenu)
{
    const FinderMenuRequest request{FinderMenuKind::container, {}, folder.folder("docs")};
    EXPECT_EQ(finderMenuFromSharedFiles(request, files), std::nullopt);
    EXPECT_TRUE(log.records().empty());
}

// The result is again no menu, so the log record is what tells a broken file from a missing one.
TEST_F(FinderMenuSharedFilesTest, AnUnreadableConfigurationCountsAsTheDefaultsAndIsLogged)
{
    write("config.json", "{ not json");
    const FinderMenuRequest request{FinderMenuKind::container, {}, folder.folder("docs")};
    EXPECT_EQ(finderMenuFromSharedFiles(request, files), std::nullopt);
    const auto records = log.records();
    // Must be an ASSERT, since the lines below index the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, "com.caldremon.tervalin.finder-sync");
    // Only the start of the message is fixed; the detail after the colon may vary.
    EXPECT_THAT(records[0].message, ::testing::StartsWith("Failed to load file manager extension config: "));
}

TEST_F(FinderMenuSharedFilesTest, ACorruptCutSetHidesPasteSilentlyAndAReadableOneOffersIt)
{
    // The file names no finder switches, yet the menus below show their items, so members left out
    // take their default values.
    write("config.json", R"({"schemaVersion": 7, "windowsMode": true})");
    write("finder-cut-set.json", "[1, 2");
    const FinderMenuRequest request{FinderMenuKind::container, {}, folder.folder("docs")};
    EXPECT_EQ(lines(finderMenuFromSharedFiles(request, files)),
              (std::vector<std::string>{"Open Clipboard Path", "-", "New Text File", "New Folder"}));
    EXPECT_TRUE(log.records().empty());

    // Replacing the file between two requests in the same test shows that the second one reads it
    // again: the paste group appears with nothing else changed.
    write("finder-cut-set.json", vantrel::core::finderCutSetFileContents(FinderCutSet{{folder.file("a.txt")}, {}}));
    EXPECT_EQ(lines(finderMenuFromSharedFiles(request, files)),
              (std::vector<std::string>{"Open Clipboard Path", "-", "Paste Move Here", "-", "New Text File",
                                        "New Folder"}));
}

} // namespace
} // namespace vantrel::finder_extension
