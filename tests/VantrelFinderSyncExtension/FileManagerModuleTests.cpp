// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModuleHost/FileManagerModuleHost.h"

#include "VantrelFinderSyncExtension/Modules/FileManagerMenuItems.h"

#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include "VantrelCore/Finder/FinderCutSet.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Support/FakeNotificationService.h"
#include "tests/Support/PrivateSessionBus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace vantrel::finder_extension::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Host = FileManagerModuleHost;

struct MenuSetup {
    bool windowsMode = true;
    bool addressBar = true;
    bool cutPasteMove = true;
    bool newItems = true;
    bool cutPending = false;
};

// One file manager's module against its expectations. Nautilus's menus
// hold no separators between an extension's items; Nemo's do.
struct ModuleUnderTest {
    const char* name;
    Host::FileManager fileManager;
    fs::path (*module)();
    bool separators;
};

class FileManagerModuleTest : public ::testing::TestWithParam<ModuleUnderTest> {
protected:
    void SetUp() override { Host::clearSpawned(); }

    void configure(const MenuSetup& setup)
    {
        auto files = std::make_shared<platform::LinuxFileManager>();
        vantrel::core::VantrelConfig config = vantrel::core::VantrelConfig::defaults();
        config.windowsMode = setup.windowsMode;
        config.finder.addressBar = setup.addressBar;
        config.finder.cutPasteMove = setup.cutPasteMove;
        config.finder.newFileContextItems = setup.newItems;
        const auto configURL = vantrel::core::AppGroupConfig::configURL(*files);
        vantrel::core::FileConfigStore(configURL, files).save(config);
        const auto cutSet = vantrel::core::AppGroupConfig::sharedStateURL(*files, "finder-cut-set.json");
        fs::create_directories(cutSet.parent_path());
        if (setup.cutPending)
            std::ofstream(cutSet) << vantrel::core::finderCutSetFileContents({{folder.file("cut/item.txt")}, {}});
        else
            fs::remove(cutSet);
    }
    Lines expected(Lines lines) const
    {
        if (!GetParam().separators)
            std::erase(lines, "-");
        return lines;
    }

    vantrel::core::testing::FinderTestFolder folder;
    Host host{GetParam().fileManager, GetParam().module()};
};

TEST_P(FileManagerModuleTest, BuildsTheMenuFromTheSharedFilesAtEveryRequest)
{
    const auto docs = folder.folder("docs");
    const auto note = folder.file("docs/note.txt");

    configure({.windowsMode = false});
    EXPECT_THAT(host.selectionMenu({note}), ::testing::IsEmpty());
    EXPECT_THAT(host.backgroundMenu(docs), ::testing::IsEmpty());

    configure({});
    EXPECT_EQ(host.selectionMenu({note}),
              expected({"Open Clipboard Path", "-", "Cut with Tervalin", "-", "New Text File", "New Folder"}));
    EXPECT_EQ(host.backgroundMenu(docs), expected({"Open Clipboard Path", "-", "New Text File", "New Folder"}));

    configure({.cutPending = true});
    EXPECT_EQ(host.backgroundMenu(docs),
              expected({"Open Clipboard Path", "-", "Paste Move Here", "-", "New Text File", "New Folder"}));

    configure({.addressBar = false, .newItems = false, .cutPending = true});
    EXPECT_EQ(host.selectionMenu({note}), expected({"Cut with Tervalin", "-", "Paste Move Here"}));

    configure({.addressBar = false, .cutPasteMove = false, .newItems = false, .cutPending = true});
    EXPECT_THAT(host.selectionMenu({note}), ::testing::IsEmpty());
}

TEST_P(FileManagerModuleTest, EachItemStartsTheHelperOfItsProgramFolderWithItsArguments)
{
    const auto docs = folder.folder("docs");
    const auto other = folder.folder("other");
    const auto note = folder.file("docs/note.txt");
    const auto sheet = folder.file("docs/sheet.ods");
    configure({.cutPending = true});
    const std::string helper = fs::canonical(builtFileActionsHelper()).string();

    host.selectionMenu({note, sheet});
    ASSERT_TRUE(host.activate("Cut with Tervalin"));
    ASSERT_TRUE(host.activate("Open Clipboard Path"));
    // A selected folder's menu acts in the folder that shows it, not inside it.
    host.selectionMenu({other});
    ASSERT_TRUE(host.activate("Paste Move Here"));
    ASSERT_TRUE(host.activate("New Folder"));
    host.backgroundMenu(docs);
    ASSERT_TRUE(host.activate("New Text File"));
    ASSERT_TRUE(host.activate("New Folder"));

    const std::string shown = other.parent_path().string();
    EXPECT_THAT(Host::spawned(), ::testing::ElementsAre(Lines{helper, "cut", note.string(), sheet.string()},
                                                        Lines{helper, "open-clipboard-path"},
                                                        Lines{helper, "paste", shown},
                                                        Lines{helper, "new-folder", shown},
                                                        Lines{helper, "new-text-file", docs.string()},
                                                        Lines{helper, "new-folder", docs.string()}));
}

// A cut too large to hand to the helper (E2BIG), or a helper that cannot be
// started: the earlier cut must not stay for the next Paste Move Here, and
// the user is told, through the desktop's notifications.
TEST_P(FileManagerModuleTest, AHelperThatDoesNotStartForgetsTheEarlierCutAndSaysSo)
{
    platform::testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().empty());
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    platform::testing::FakeNotificationService notifications(bus.address());
    ASSERT_TRUE(notifications.started());

    const auto docs = folder.folder("docs");
    const auto note = folder.file("docs/note.txt");
    configure({.cutPending = true});
    ASSERT_THAT(host.backgroundMenu(docs), ::testing::Contains("Paste Move Here"));

    Host::refuseSpawns(E2BIG);
    host.selectionMenu({note});
    ASSERT_TRUE(host.activate("Cut with Tervalin"));
    EXPECT_THAT(host.backgroundMenu(docs), ::testing::Not(::testing::Contains("Paste Move Here")))
        << "the earlier cut is gone";
    // A second action that fails otherwise is told after the cut's notice,
    // on the same connection: once its notice is in, the cut's notices are
    // all in too, and are counted.
    Host::refuseSpawns(EACCES);
    host.backgroundMenu(docs);
    ASSERT_TRUE(host.activate("New Folder"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto toldOfTheFolder = [&] {
        const auto told = notifications.notices();
        return !told.empty() && told.back().title == "Could not carry out the file action";
    };
    while (!toldOfTheFolder() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto told = notifications.notices();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].title, "Could not cut items");
    EXPECT_THAT(told[0].text, ::testing::HasSubstr("too large"));
    EXPECT_EQ(told[1].title, "Could not carry out the file action");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

INSTANTIATE_TEST_SUITE_P(Modules, FileManagerModuleTest,
                         ::testing::Values(ModuleUnderTest{"Nautilus", Host::FileManager::nautilus,
                                                           builtNautilusModule, false},
                                           ModuleUnderTest{"Nemo", Host::FileManager::nemo, builtNemoModule, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A module in a build tree's program folder, where the file manager loads
// it through a link, starts the helper beside it; any other module (the
// installed file in the file manager's own folder) starts the installed
// helper. Nothing else is started: no program beside a module elsewhere, no
// link out of the folder, no file that cannot run.
TEST(FileActionsHelperTest, IsTheProgramOfTheModulesProgramFolderOrTheInstalledOne)
{
    vantrel::core::testing::FinderTestFolder folder;
    const auto programs = folder.folder("build/run/libexec/tervalin");
    const auto module = folder.file("build/run/libexec/tervalin/libmodule.so");
    const auto helper = programs / "TervalinFileActions";
    const auto installed = folder.folder("usr/libexec/tervalin");
    const auto systemFolder = folder.folder("usr/lib/nautilus/extensions-4");
    fs::create_symlink(module, systemFolder / "liblinked.so");
    EXPECT_EQ(fileActionsHelperFor(systemFolder / "liblinked.so", installed), std::nullopt) << "no helper yet";

    fs::copy_file(builtFileActionsHelper(), helper);
    EXPECT_EQ(fileActionsHelperFor(systemFolder / "liblinked.so", installed), fs::canonical(helper));
    EXPECT_EQ(fileActionsHelperFor(builtNautilusModule(), installed), fs::canonical(builtFileActionsHelper()));

    // The installed module, a file of the file manager's own folder.
    fs::copy_file(module, systemFolder / "libmodule.so");
    EXPECT_EQ(fileActionsHelperFor(systemFolder / "libmodule.so", installed), std::nullopt) << "nothing installed";
    fs::copy_file(builtFileActionsHelper(), installed / "TervalinFileActions");
    EXPECT_EQ(fileActionsHelperFor(systemFolder / "libmodule.so", installed),
              fs::canonical(installed / "TervalinFileActions"));

    // A copy of the module elsewhere, with a program of the helper's name
    // beside it: the installed helper, never the one beside it.
    const auto elsewhere = folder.folder("elsewhere");
    fs::copy_file(module, elsewhere / "libmodule.so");
    fs::copy_file(helper, elsewhere / "TervalinFileActions");
    EXPECT_EQ(fileActionsHelperFor(elsewhere / "libmodule.so", installed),
              fs::canonical(installed / "TervalinFileActions"));
    fs::remove(installed / "TervalinFileActions");
    EXPECT_EQ(fileActionsHelperFor(elsewhere / "libmodule.so", installed), std::nullopt);

    // A helper that leads out of its folder, or cannot run.
    fs::remove(helper);
    fs::create_symlink(elsewhere / "TervalinFileActions", helper);
    EXPECT_EQ(fileActionsHelperFor(module, installed), std::nullopt);
    fs::remove(helper);
    folder.file("build/run/libexec/tervalin/TervalinFileActions", "not a program");
    EXPECT_EQ(fileActionsHelperFor(module, installed), std::nullopt);
}

} // namespace
} // namespace vantrel::finder_extension::testing
