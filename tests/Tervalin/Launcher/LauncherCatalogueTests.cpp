// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include "Platform/Desktop/sim/SimApplicationLookup.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tervalin::app::testing {
namespace {

// Checks which desktop entries become launcher tiles, in what order, and how a typed query narrows
// them. The tests shape a simulated desktop and compare the list that the model publishes, as ids,
// with the one expected. Changes made straight on world.applications are followed by world.run()
// before the list is read, because the catalogue learns of them through queued work. One test
// wires the model by hand instead, to watch on which queue the desktop is read and the list
// published. The filter tests share a fixture with more entries than a query may return.
TEST(LauncherCatalogueTest, ListsApplicationsByNameWithoutRegardToCaseAndAlwaysTheTrash)
{
    LauncherWorld world;
    world.install("zeta", "Zeta");
    world.install("org.example.beta", "beta");
    world.install("alpha", "Alpha");

    // Names decide the order, compared without case: Alpha, beta, Trash, Zeta. A plain byte
    // comparison would put Zeta ahead of beta, as capitals come first in ASCII.
    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"alpha", "org.example.beta", world.trash.string(), "zeta"}));
    const LauncherAppRecord& trash = world.model->launcherApps.get()[2];
    // The Trash has no desktop entry behind it: its path serves as both id and location, and the
    // bundle identifier stays empty.
    EXPECT_EQ(trash, (LauncherAppRecord{world.trash.string(), "Trash", std::nullopt, world.trash}));
    EXPECT_EQ(world.model->launcherApps.get()[0],
              (LauncherAppRecord{"alpha", "Alpha", "alpha", "/usr/share/applications/alpha.desktop"}));
}

// An entry that must not become a tile. Its id or its name alone can be the reason, so the cases
// pair a telling id with a harmless name and the other way round.
struct HiddenCase {
    const char* id;
    const char* name;
};

class LauncherCatalogueHiddenTest : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(LauncherCatalogueHiddenTest, LeavesOutWhatIsNoApplicationToOpen)
{
    LauncherWorld world;
    // An ordinary application beside the hidden one shows that the filter drops one entry and not
    // the whole list.
    world.install("org.example.Editor", "Editor");
    world.install(GetParam().id, GetParam().name);

    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"org.example.Editor", world.trash.string()}));
}

// Matching ignores case, as the id in capitals shows. UpdateHelper and crashpad-handler are caught
// by id, since their names, Updates and Reporter, give nothing away; the cleaner and the tool are
// caught by name, since their ids look ordinary.
INSTANTIATE_TEST_SUITE_P(
    Entries, LauncherCatalogueHiddenTest,
    ::testing::Values(HiddenCase{"com.caldremon.tervalin", "Tervalin"},
                      HiddenCase{"com.caldremon.tervalin.InputAgent", "TervalinInputAgent"},
                      HiddenCase{"COM.CALDREMON.TERVALIN.WindowAgent", "Window Agent"},
                      HiddenCase{"org.example.cleaner", "Cleaner Uninstaller"},
                      HiddenCase{"org.example.UpdateHelper", "Updates"},
                      HiddenCase{"crashpad-handler", "Reporter"},
                      HiddenCase{"org.example.tool", "Tool uninstall"}));

TEST(LauncherCatalogueTest, LeavesOutEntriesThatAskToStayOutOfMenus)
{
    LauncherWorld world;
    world.install("org.example.Editor", "Editor");
    world.install("org.example.Settings", "Settings daemon");
    // Neither the id nor the name would hide this entry, so its absence below comes from this flag
    // alone.
    world.applications.setListed("org.example.Settings", false);
    world.run();

    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"org.example.Editor", world.trash.string()}));
}

TEST(LauncherCatalogueTest, TheFileManagerIsListedByItsOwnEntryEvenWhenItHidesFromMenus)
{
    LauncherWorld world;
    world.install("org.gnome.Nautilus", "Files");
    world.applications.setListed("org.gnome.Nautilus", false);
    world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", "org.gnome.Nautilus");
    world.run();

    EXPECT_EQ(world.model->launcherApps.get().front(),
              (LauncherAppRecord{"org.gnome.Nautilus", "Files", "org.gnome.Nautilus",
                                 "/usr/share/applications/org.gnome.Nautilus.desktop"}));
    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"org.gnome.Nautilus", world.trash.string()}));
}

TEST(LauncherCatalogueTest, AnotherFileManagerBesideTheFolderOpenerIsNotListedAgain)
{
    LauncherWorld world;
    world.install("nemo", "Files");
    world.install("org.gnome.Nautilus", "Files");
    world.install("code", "Visual Studio Code");
    // Both are marked as file managers, which is what lets the catalogue drop the one that does
    // not open folders. The shared name Files is not enough for that: further down both are listed
    // under it.
    for (const char* id : {"nemo", "org.gnome.Nautilus"})
        world.applications.setFileManager(id, true);
    world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", "nemo");
    world.run();
    // Visual Studio Code comes after Trash because the order follows the name and not the id,
    // code.
    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"nemo", world.trash.string(), "code"}));
    EXPECT_EQ(world.model->launcherApps.get().front().url, "/usr/share/applications/nemo.desktop");

    // Without an application that opens folders each file manager is an
    // application like any other.
    world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", std::nullopt);
    world.run();
    // With equal names the id breaks the tie: nemo comes before org.gnome.Nautilus.
    EXPECT_EQ(world.catalogueIDs(),
              (std::vector<std::string>{"nemo", "org.gnome.Nautilus", world.trash.string(), "code"}));
}

// A file manager often opens folders through an entry of its own that
// menus never show, beside the entry they show: the launcher lists the
// program once, by the entry the user knows.
TEST(LauncherCatalogueTest, AFileManagersHiddenFolderOpenerGivesWayToItsProgramsOwnEntry)
{
    LauncherWorld world;
    world.install("caja", "Files");
    world.install("caja-folder-handler", "Open Folder");
    world.install("caja-file-management-properties", "File Management");
    world.install("org.example.Editor", "Editor");
    world.applications.setProgram("caja", "/usr/bin/caja");
    world.applications.setProgram("caja-folder-handler", "/usr/bin/caja");
    // This id begins with caja too, but the program is another one, so the entry must keep its
    // tile. Entries are matched by the whole program path and not by a common beginning.
    world.applications.setProgram("caja-file-management-properties", "/usr/bin/caja-file-management-properties");
    world.applications.setListed("caja-folder-handler", false);
    world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", "caja-folder-handler");
    world.run();
    // The hidden handler and caja share /usr/bin/caja, so caja stands for both. By name the order
    // is Editor, File Management, Files, Trash; a space sorts before the s of Files.
    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"org.example.Editor", "caja-file-management-properties",
                                                              "caja", world.trash.string()}));

    // An opener that menus show is the file manager's tile itself.
    world.applications.setListed("caja-folder-handler", true);
    world.run();
    // Now both entries of /usr/bin/caja are tiles: their names, Files and Open Folder, differ, so
    // neither is a duplicate of the other.
    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"org.example.Editor", "caja-file-management-properties",
                                                              "caja", "caja-folder-handler", world.trash.string()}));
}

// Two entries that start the same program under the same name cannot be
// told apart: one tile, the first by id. Two applications of one program
// keep their names and their tiles; entries whose program tells nothing
// (a shell line) are never taken for one another.
TEST(LauncherCatalogueTest, EntriesOfOneProgramUnderOneNameAreOneTile)
{
    LauncherWorld world;
    // Each group tests one half of the rule. The Viewers share a name, but only two share a
    // program; Writer and Calc share a program but not a name; the Shell Tools agree in both, yet
    // their program is empty and so counts as unknown.
    const std::vector<std::tuple<std::string, std::string, std::string>> entries{
        {"org.example.Viewer", "Viewer", "/opt/viewer/run"},
        {"viewer", "Viewer", "/opt/viewer/run"},
        {"org.example.Other", "Viewer", "/opt/other/viewer"},
        {"writer", "Writer", "/opt/office/soffice"},
        {"calc", "Calc", "/opt/office/soffice"},
        {"org.example.ShellA", "Shell Tool", ""},
        {"org.example.ShellB", "Shell Tool", ""},
    };
    for (const auto& [id, name, program] : entries) {
        world.install(id, name);
        world.applications.setProgram(id, program);
    }
    world.run();

    // Of the seven entries only viewer is gone: it has the name and program of org.example.Viewer,
    // whose id sorts first. With the Trash that makes seven tiles again.
    EXPECT_EQ(world.catalogueIDs(),
              (std::vector<std::string>{"calc", "org.example.ShellA", "org.example.ShellB", world.trash.string(),
                                        "org.example.Other", "org.example.Viewer", "writer"}));
}

TEST(LauncherCatalogueTest, WithoutAFolderHandlerThereIsNoFileManagerEntry)
{
    LauncherWorld world;
    world.install("org.example.Editor", "Editor");
    world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", std::nullopt);
    world.run();
    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"org.example.Editor", world.trash.string()}));

    // A handler that names an application which is not installed counts as none: no tile appears
    // for the missing id.
    world.applications.setContentTypeHandler("com.apple.finder", "inode/directory", "org.example.Gone");
    world.run();
    EXPECT_EQ(world.catalogueIDs(), (std::vector<std::string>{"org.example.Editor", world.trash.string()}));
}

// The installed applications as the simulated desktop has them, with a
// record of where each reading of them happened.
class WatchedLookup final : public platform::ApplicationLookup {
public:
    // The wrapped lookup is held by reference and must outlive this object. The queue is the one
    // that readings are checked against.
    WatchedLookup(platform::ApplicationLookup& inner, std::shared_ptr<platform::Queue> main)
        : inner_(inner), main_(std::move(main))
    {
    }
    std::shared_ptr<const platform::DesktopEntrySnapshot> snapshot() const override
    {
        ++readings;
        // Once true it stays true, so a single reading on the main queue is still seen after later
        // ones elsewhere.
        readOnMain = readOnMain || main_->isCurrent();
        return inner_.snapshot();
    }
    platform::Subscription observeChanges(std::shared_ptr<platform::Queue> queue, std::function<void()> handler) override
    {
        return inner_.observeChanges(std::move(queue), std::move(handler));
    }
    std::optional<std::string> applicationIdentifier(const std::filesystem::path& location) const override
    {
        return inner_.applicationIdentifier(location);
    }

    // Mutable because snapshot() is const and still has to record that it was called.
    mutable int readings = 0;
    mutable bool readOnMain = false;

private:
    platform::ApplicationLookup& inner_;
    std::shared_ptr<platform::Queue> main_;
};

TEST(LauncherCatalogueTest, ReadsOffTheMainQueueJoinsWaitingRefreshesAndPublishesOnTheMainQueue)
{
    AppWorld app;
    platform::SimApplicationLookup installed;
    installed.install("org.example.Editor", "Editor");
    WatchedLookup watched(installed, app.scheduler.mainQueue());
    RecordingApplicationLauncher launcher;
    platform::SimDefaultHandlerOpener opener;
    platform::SimFileSearch search;
    auto power = std::make_shared<platform::SimPower>();
    auto model = app.makeModel();
    // Declared after everything it is handed, so it is destroyed first and does not outlive the
    // lookup, the launcher, the opener or the search.
    LauncherModel launcherModel(*model, {app.scheduler, watched, launcher, opener, search, power, "/trash"});
    bool publishedOffMain = false;
    auto observer = model->launcherApps.subscribe(
        [&](const auto&) { publishedOffMain = publishedOffMain || !app.scheduler.mainQueue()->isCurrent(); });

    // The three requests are made before the scheduler runs, so the later two find one already
    // waiting and join it. Running the scheduler inside the loop would give each its own reading.
    for (int request = 0; request < 3; ++request)
        launcherModel.catalogue().refreshLauncherApps();
    app.scheduler.runUntilIdle();

    // One reading has to cover every request so far; a second would mean that waiting refreshes
    // are not joined.
    EXPECT_EQ(watched.readings, 1);
    EXPECT_FALSE(watched.readOnMain);
    EXPECT_FALSE(publishedOffMain);
    EXPECT_EQ(LauncherWorld::ids(model->launcherApps.get()), (std::vector<std::string>{"org.example.Editor", "/trash"}));

    // Joining lasts only while a refresh is waiting. After the first has finished, a new request
    // must read the desktop again, which brings the count to 2.
    launcherModel.catalogue().refreshLauncherApps();
    app.scheduler.runUntilIdle();
    EXPECT_EQ(watched.readings, 2);
}

TEST(LauncherCatalogueTest, FollowsTheDesktopWhenItsApplicationsChange)
{
    LauncherWorld world;
    world.install("org.example.Editor", "Editor");
    world.applications.uninstall("org.example.Editor");
    world.run();

    // The Trash does not depend on what is installed, so it remains when the last application
    // goes.
    EXPECT_EQ(world.catalogueIDs(), std::vector<std::string>{world.trash.string()});
}

class LauncherCatalogueFilterTest : public ::testing::Test {
protected:
    LauncherCatalogueFilterTest()
    {
        for (int index = 0; index < 30; ++index) {
            // The zero keeps the order by name equal to the order by number: without it App 10
            // would sort before App 2.
            const std::string number = (index < 10 ? "0" : "") + std::to_string(index);
            world.applications.install("com.example.app" + number, "App " + number);
        }
        // With this entry and the Trash the catalogue holds 32 tiles, enough to show the limit of
        // 24. The ß is there for the case folding test.
        world.applications.install("org.other.Mail", "Straße Mail");
        world.run();
    }

    std::vector<std::string> filtered(std::string_view query)
    {
        return LauncherWorld::ids(world.catalogue().filteredLauncherApps(query));
    }

    LauncherWorld world;
};

TEST_F(LauncherCatalogueFilterTest, AnEmptyOrBlankQueryGivesTheFirst24)
{
    const std::vector<std::string> all = world.catalogueIDs();
    const std::vector<std::string> first(all.begin(), all.begin() + 24);

    EXPECT_EQ(filtered(""), first);
    // The no-break space counts as blank too, so the query is trimmed by more than the ASCII
    // spaces.
    EXPECT_EQ(filtered(" \t\n\u00a0"), first);
}

TEST_F(LauncherCatalogueFilterTest, MatchesNamesAndBundleIdentifiersWithoutRegardToCase)
{
    // Only the ends are trimmed; the space inside the query is part of what is searched for.
    EXPECT_EQ(filtered("  app 07 "), std::vector<std::string>{"com.example.app07"});
    // All 30 com.example entries match by bundle identifier, as none has the text in its name, and
    // the limit cuts them to 24.
    EXPECT_EQ(filtered("COM.EXAMPLE").size(), 24u);
    // Full case folding turns ß into ss, so Straße and STRASSE compare equal. Lowering single
    // characters would not find it.
    EXPECT_EQ(filtered("STRASSE"), std::vector<std::string>{"org.other.Mail"});
    EXPECT_EQ(filtered("mail"), std::vector<std::string>{"org.other.Mail"});
    // The Trash has no bundle identifier: its path is not searched.
    EXPECT_EQ(filtered("local/share"), std::vector<std::string>{});
    EXPECT_EQ(filtered("trash"), std::vector<std::string>{world.trash.string()});
}

} // namespace
} // namespace tervalin::app::testing
