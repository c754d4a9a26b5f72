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

VantrelConfig withLists(const Lists& lists)
{
    VantrelConfig config;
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
}

// The defaults pin the file manager by the alias; once the desktop's
// entries are read, the pin is the entry of the application that opens
// folders.
TEST(FileManagerPinsTest, TheModelsPinsAreRenamedOnceTheDesktopSaysWhichApplicationOpensFolders)
{
    AppWorld world;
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

    // A configuration that brings the alias back (a reset) is renamed again.
    VantrelConfig again = model->config.get();
    again.launcher.pinned = {"com.apple.finder"};
    model->updateConfig(again);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(model->config.get().launcher.pinned, std::vector<std::string>{"org.gnome.Nautilus"});
}

} // namespace
} // namespace tervalin::app
