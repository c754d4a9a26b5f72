// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/FileManagerPins.h"

#include "Platform/Desktop/sim/SimApplicationLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using testing::AppWorld;
using vantrel::core::VantrelConfig;
using Lists = std::vector<std::vector<std::string>>;

// A configuration whose taskbar was given its first pin already.
VantrelConfig withLists(const Lists& lists)
{
    VantrelConfig config;
    config.taskbar.didSeedDefaultPins = true;
    config.taskbar.pinned = lists.at(0);
    config.taskbar.order = lists.at(1);
    config.launcher.pinned = lists.at(2);
    config.launcher.recent = lists.at(3);
    return config;
}

Lists listsOf(const VantrelConfig& config)
{
    return {config.taskbar.pinned, config.taskbar.order, config.launcher.pinned, config.launcher.recent};
}

TEST(FileManagerPinsTest, ThePinsOfTheAliasTakeTheFileManagersEntryInTheirPlaceAndNeverTwice)
{
    const std::string alias = "com.apple.finder";
    const std::string files = "org.gnome.Nautilus";
    const auto renamed = withFileManagerPins(withLists({{"a", alias, "b"}, {alias}, {files, alias}, {alias, alias}}),
                                             files);
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(listsOf(*renamed), (Lists{{"a", files, "b"}, {files}, {files}, {files}}));

    EXPECT_FALSE(withFileManagerPins(withLists({{"a"}, {}, {files}, {}}), files).has_value());

    // A taskbar never given its first pin gets the file manager, after the
    // pins of the alias were renamed (so never twice).
    VantrelConfig unseeded = withLists({{"a", alias}, {alias}, {}, {}});
    unseeded.taskbar.didSeedDefaultPins = false;
    const auto seeded = withFileManagerPins(unseeded, files);
    ASSERT_TRUE(seeded.has_value());
    EXPECT_EQ(listsOf(*seeded), (Lists{{"a", files}, {files}, {}, {}}));
    EXPECT_TRUE(seeded->taskbar.didSeedDefaultPins);
}

// A new configuration pins nothing while the desktop has not said which
// application opens folders; then its first pin is that application's
// desktop entry, in the model and in the file, which never names the other
// system's file manager.
TEST(FileManagerPinsTest, ANewConfigurationsFirstPinIsTheFileManagersDesktopEntry)
{
    AppWorld world;
    auto model = world.makeModel();
    platform::SimApplicationLookup applications;
    applications.install("org.gnome.Nautilus", "Files");
    applications.setContentTypeHandler("com.apple.finder", "inode/directory", std::nullopt);
    const FileManagerPins pins(*model, applications, world.scheduler.mainQueue());
    world.scheduler.runUntilIdle();
    EXPECT_TRUE(model->config.get().taskbar.pinned.empty());

    applications.setContentTypeHandler("com.apple.finder", "inode/directory", "org.gnome.Nautilus");
    world.scheduler.runUntilIdle();
    EXPECT_EQ(model->config.get().taskbar.pinned, std::vector<std::string>{"org.gnome.Nautilus"});
    EXPECT_EQ(model->config.get().taskbar.order, std::vector<std::string>{"org.gnome.Nautilus"});
    world.scheduler.advance(platform::seconds(5));
    const std::string saved = world.files->readFile(world.configURL);
    EXPECT_NE(saved.find("\"org.gnome.Nautilus\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("com.apple.finder"), std::string::npos) << saved;

    // The user's unpinning stands; a reset pins the file manager again.
    VantrelConfig unpinned = model->config.get();
    unpinned.taskbar.pinned.clear();
    model->updateConfig(unpinned);
    world.scheduler.runUntilIdle();
    EXPECT_TRUE(model->config.get().taskbar.pinned.empty());
    model->updateConfig(VantrelConfig::defaults());
    world.scheduler.runUntilIdle();
    EXPECT_EQ(model->config.get().taskbar.pinned, std::vector<std::string>{"org.gnome.Nautilus"});
}

// A pin an earlier version stored under the alias is renamed once the
// desktop's entries are read, and again when a configuration brings it back.
TEST(FileManagerPinsTest, TheAliasOfAnEarlierVersionIsRenamedOnceTheDesktopSaysWhichApplicationOpensFolders)
{
    AppWorld world;
    world.write(world.configURL, R"({"taskbar":{"pinned":["com.apple.finder"],"order":["com.apple.finder"],)"
                                 R"("didSeedDefaultPins":true}})");
    auto model = world.makeModel();
    platform::SimApplicationLookup applications;
    applications.install("org.gnome.Nautilus", "Files");
    applications.setContentTypeHandler("com.apple.finder", "inode/directory", std::nullopt);
    const FileManagerPins pins(*model, applications, world.scheduler.mainQueue());
    world.scheduler.runUntilIdle();
    EXPECT_EQ(model->config.get().taskbar.pinned, std::vector<std::string>{"com.apple.finder"});

    applications.setContentTypeHandler("com.apple.finder", "inode/directory", "org.gnome.Nautilus");
    world.scheduler.runUntilIdle();
    EXPECT_EQ(model->config.get().taskbar.pinned, std::vector<std::string>{"org.gnome.Nautilus"});

    VantrelConfig again = model->config.get();
    again.launcher.pinned = {"com.apple.finder"};
    model->updateConfig(again);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(model->config.get().launcher.pinned, std::vector<std::string>{"org.gnome.Nautilus"});
}

} // namespace
} // namespace tervalin::app
