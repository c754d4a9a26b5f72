// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include <gtest/gtest.h>

namespace tervalin::app::testing {
namespace {

// Checks what happens to launcher items once they are listed: pinning and reordering, opening, and
// the list of recent applications. The fixture installs three applications, and the tests act
// through world.items(), then look at the live config, the saved one, and what the simulated
// launcher and opener were asked to start. Opening is queued work, so world.run() has to come
// before its outcome is checked. An application enters the recent list only after it has opened,
// and a failure shows up in model->lastError instead.
class LauncherItemsTest : public ::testing::Test {
protected:
    LauncherItemsTest()
    {
        for (const char* id : {"a", "b", "c"})
            world.applications.install(id, std::string("App ") + id, "/usr/share/applications/" + std::string(id) + ".desktop");
        world.run();
    }

    // The id must be in the catalogue: value() throws for a missing one, which ends the test at
    // that point.
    LauncherAppRecord app(const std::string& id) { return world.items().launcherApp(id).value(); }
    // Fetched anew at each call, so an expectation made after a change sees the current config.
    const vantrel::core::LauncherConfig& launcher() { return world.model->config.get().launcher; }

    LauncherWorld world;
};

TEST_F(LauncherItemsTest, PinningTwiceKeepsOnePinAndSavesNothingTheSecondTime)
{
    world.items().pinLauncherApp(app("b"));
    world.items().pinLauncherApp(app("a"));
    int publications = 0;
    // Subscribed after the first two pins, so only the repeated pin below could be counted.
    auto observer = world.model->config.subscribe([&](const auto&) { ++publications; });

    world.items().pinLauncherApp(app("b"));

    EXPECT_EQ(publications, 0);
    // Pins keep the order in which they were made, and pinning b again does not move it to the
    // end.
    EXPECT_EQ(launcher().pinned, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(world.savedConfig().launcher.pinned, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(LauncherWorld::ids(world.items().pinnedLauncherApps()), (std::vector<std::string>{"b", "a"}));
}

struct MoveCase {
    const char* dragged;
    const char* target;
    std::vector<std::string> after;
};

// TestWithParam would bring in a second ::testing::Test base, so the parameter interface is added
// to the existing fixture by itself.
class LauncherPinMoveTest : public LauncherItemsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LauncherPinMoveTest, TheDraggedPinTakesTheTargetsPlace)
{
    world.configure([](auto& config) { config.launcher.pinned = {"a", "b", "c"}; });

    world.items().movePinnedLauncherApp(GetParam().dragged, GetParam().target);

    EXPECT_EQ(launcher().pinned, GetParam().after);
}

// The dragged pin is taken out and put back just before the target. Dragging a onto c leaves b and
// c, then gives b, a, c; dragging a onto its neighbour b therefore changes nothing. A pin dropped
// on itself, or an id on either side that is not pinned, leaves the order alone.
INSTANTIATE_TEST_SUITE_P(Moves, LauncherPinMoveTest,
                         ::testing::Values(MoveCase{"a", "c", {"b", "a", "c"}}, MoveCase{"c", "a", {"c", "a", "b"}},
                                           MoveCase{"a", "b", {"a", "b", "c"}}, MoveCase{"b", "a", {"b", "a", "c"}},
                                           MoveCase{"a", "a", {"a", "b", "c"}}, MoveCase{"a", "x", {"a", "b", "c"}},
                                           MoveCase{"x", "a", {"a", "b", "c"}}));

TEST_F(LauncherItemsTest, OpeningStartsTheApplicationOffTheMainQueueAndRecordsItAsRecent)
{
    bool openedOnMain = false;
    world.launcher.onOpen = [&] { openedOnMain = openedOnMain || world.app.scheduler.mainQueue()->isCurrent(); };

    world.items().openLauncherApp(app("a"));
    world.items().openLauncherApp(app("b"));
    world.items().openLauncherApp(app("a"));
    world.run();

    EXPECT_FALSE(openedOnMain);
    ASSERT_EQ(world.launcher.opened().size(), 3u);
    EXPECT_EQ(world.launcher.opened()[0],
              (platform::InstalledApplication{"a", "/usr/share/applications/a.desktop"}));
    // The newest comes first and each id appears once: the second opening of a moves it ahead of b
    // instead of adding it again.
    EXPECT_EQ(launcher().recent, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(world.savedConfig().launcher.recent, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);
}

TEST_F(LauncherItemsTest, TheRecentListKeepsTheTenLatest)
{
    // Eleven ids for ten places: id10 ends up in front and id0 falls off the end. None of them is
    // in the catalogue, so noting an id as recent does not require an entry.
    for (int index = 0; index < 11; ++index)
        world.items().noteRecentLauncherApp("id" + std::to_string(index));

    ASSERT_EQ(launcher().recent.size(), 10u);
    EXPECT_EQ(launcher().recent.front(), "id10");
    EXPECT_EQ(launcher().recent.back(), "id1");
}

TEST_F(LauncherItemsTest, AnApplicationThatCannotStartSaysWhyAndIsNotRecent)
{
    // The launcher's own text is passed on unchanged as lastError, so it has to be readable by the
    // user as it stands.
    world.launcher.failures["b"] = "Could not start b: No such file or directory";

    world.items().openLauncherApp(app("b"));
    world.run();

    EXPECT_EQ(world.model->lastError.get(), "Could not start b: No such file or directory");
    EXPECT_TRUE(launcher().recent.empty());
}

TEST_F(LauncherItemsTest, TheTrashOpensAsItsPlaceAndIsThenRecentAsTrash)
{
    world.items().openLauncherApp(app(world.trash.string()));
    world.run();

    EXPECT_EQ(world.opener.opened(), std::vector<std::string>{"trash:///"});
    EXPECT_EQ(launcher().recent, std::vector<std::string>{world.trash.string()});
    ASSERT_EQ(world.items().recentLauncherApps().size(), 1u);
    EXPECT_EQ(world.items().recentLauncherApps().front().name, "Trash");
}

TEST_F(LauncherItemsTest, ARefusedTrashSaysItCouldNotOpen)
{
    world.opener.refuse("trash:///");

    world.items().openLauncherApp(app(world.trash.string()));
    world.run();

    // A refusal by the opener carries no text of its own here, so the message is built from the
    // tile's name.
    EXPECT_EQ(world.model->lastError.get(), "Could not open Trash.");
    EXPECT_TRUE(launcher().recent.empty());
}

TEST_F(LauncherItemsTest, TheFileManagerOpensTheApplicationThatOpensFolders)
{
    world.applications.install("org.gnome.Nautilus", "Files", "/usr/share/applications/org.gnome.Nautilus.desktop");
    world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", "org.gnome.Nautilus");
    world.run();

    // The folder opener is started like any other application, by its id and desktop file, and
    // becomes recent under that same id.
    world.items().openLauncherApp(app("org.gnome.Nautilus"));
    world.run();

    EXPECT_EQ(world.launcher.opened(),
              (std::vector<platform::InstalledApplication>{
                  {"org.gnome.Nautilus", "/usr/share/applications/org.gnome.Nautilus.desktop"}}));
    EXPECT_EQ(launcher().recent, std::vector<std::string>{"org.gnome.Nautilus"});
}

TEST_F(LauncherItemsTest, FilesOpenWithTheirDefaultApplicationAndAreNotRecent)
{
    const LauncherFileRecord report{"/home/user/report.txt", "report.txt", "Plain text document",
                                    "/home/user/report.txt"};
    const LauncherFileRecord refused{"/home/user/locked.bin", "locked.bin", "File", "/home/user/locked.bin"};
    // Refused before either file is opened; only the record with this path is affected, so the
    // report still opens without an error.
    world.opener.refuse("/home/user/locked.bin");

    world.items().openLauncherFile(report);
    world.run();
    EXPECT_EQ(world.opener.opened(), std::vector<std::string>{"/home/user/report.txt"});
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);

    world.items().openLauncherFile(refused);
    world.run();
    // The message names the file by its display name and not by its whole path.
    EXPECT_EQ(world.model->lastError.get(), "Could not open locked.bin.");
    EXPECT_TRUE(launcher().recent.empty());
}

TEST(LauncherItemsResolutionTest, IdentifiersWithoutACatalogueEntryAreNotShownButKept)
{
    LauncherWorld world;
    world.configure([](auto& config) {
        // Nothing is installed yet, so neither id can be resolved. The recent list holds the same
        // ids in the opposite order.
        config.launcher.pinned = {"later", "gone"};
        config.launcher.recent = {"gone", "later"};
    });
    EXPECT_TRUE(world.items().pinnedLauncherApps().empty());

    world.install("later", "Later");

    EXPECT_EQ(LauncherWorld::ids(world.items().pinnedLauncherApps()), std::vector<std::string>{"later"});
    EXPECT_EQ(LauncherWorld::ids(world.items().recentLauncherApps()), std::vector<std::string>{"later"});
    // Unknown ids are skipped when the tiles are looked up and not removed from the config.
    // Removing them would lose a pin whose application is absent for a while, as later was until
    // now.
    EXPECT_EQ(world.model->config.get().launcher.pinned, (std::vector<std::string>{"later", "gone"}));
}

} // namespace
} // namespace tervalin::app::testing
