// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's model on the real desktop services of a fixture: the
// desktop entries of fixture XDG folders read through GIO, and the walk of
// a fixture home.

#include "LauncherWorld.h"

#include "Platform/Desktop/linux/DesktopEntryCache.h"
#include "Platform/FileSearch/linux/DesktopFileSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tervalin::app::testing {
namespace {

namespace fs = std::filesystem;

// GIO reads the current desktop once per process, before the first entry:
// entries that show only elsewhere, or not here, are judged for GNOME.
const bool currentDesktopSet = ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1) == 0;

// `extra` lands after the fixed keys, and GLib keeps the last value of a repeated key, so an extra
// "Type=Link" overrides "Type=Application". Exec names `true`, a program found on PATH, because
// GIO refuses an entry whose program can't be found.
void writeEntry(const fs::path& path, const std::string& name, const std::string& extra = {})
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before the function returns.
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n" << extra;
}

// The application's world with the launcher's model on a real desktop
// entry cache over fixture folders (the home's first) and the walk of the
// test's home.
class LauncherDesktopTest : public ::testing::Test {
protected:
    LauncherDesktopTest()
    {
        homeApplications = app.home.root() / "data-home" / "applications";
        systemApplications = app.home.root() / "data-dirs" / "applications";
    }

    // Builds the services before the models that take references to them. The tests write their
    // entries and files first and then call this.
    void start()
    {
        platform::DesktopEntryCache::Options options;
        // Order decides between two entries with the same id: the home folder's copy of
        // org.example.Shared is listed and the system's isn't.
        options.applicationFolders = {homeApplications, systemApplications};
        options.associationFolders = {app.home.root() / "config"};
        options.contentTypeAliases = {{"com.apple.finder", "inode/directory"}};
        // Answers in place of the machine's own defaults: folders open with
        // org.example.Files.desktop, and every other type has no handler.
        options.defaultApplicationFor = [](const std::string& type) -> std::optional<std::string> {
            if (type == "inode/directory")
                return "org.example.Files.desktop";
            return std::nullopt;
        };
        options.watchFolders = false;
        cache = std::make_unique<platform::DesktopEntryCache>(app.scheduler, std::move(options));
        search = std::make_unique<platform::DesktopFileSearch>(
            app.scheduler, platform::DesktopFileSearch::Options{app.home.home(), "", {}, platform::seconds(1.0)});
        model = app.makeModel();
        launcherModel = std::make_unique<LauncherModel>(
            *model, LauncherServices{app.scheduler, *cache, launcher, opener, *search, power, trash});
        // The first run finishes what construction queued, the second what the refresh queued;
        // only then does names() read a settled list.
        app.scheduler.runUntilIdle();
        launcherModel->catalogue().refreshLauncherApps();
        app.scheduler.runUntilIdle();
    }

    // The launcher's model was given a reference to the settings model, so it goes first, while
    // the services both were built on still exist.
    ~LauncherDesktopTest() override
    {
        launcherModel.reset();
        model.reset();
    }

    // Gives "name (id)" in the model's own order, unsorted, so a comparison checks the order of
    // the catalogue too.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& record : model->launcherApps.get())
            result.push_back(record.name + " (" + record.id + ")");
        return result;
    }

    // Declared first and so destroyed last: the cache, the search and the models were all handed
    // its scheduler or made from it.
    AppWorld app;
    fs::path homeApplications;
    fs::path systemApplications;
    fs::path trash = "/home/user/.local/share/Trash";
    RecordingApplicationLauncher launcher;
    platform::SimDefaultHandlerOpener opener;
    std::shared_ptr<platform::SimPower> power = std::make_shared<platform::SimPower>();
    std::unique_ptr<platform::DesktopEntryCache> cache;
    std::unique_ptr<platform::DesktopFileSearch> search;
    std::unique_ptr<VantrelSettingsModel> model;
    std::unique_ptr<LauncherModel> launcherModel;
};

TEST_F(LauncherDesktopTest, TheCatalogueListsWhatTheDesktopsMenusShow)
{
    ASSERT_TRUE(currentDesktopSet);
    writeEntry(systemApplications / "org.example.Editor.desktop", "Editor");
    // A subfolder becomes part of the id, joined with a dash: kde/dolphinish.desktop is listed as
    // kde-dolphinish.
    writeEntry(systemApplications / "kde" / "dolphinish.desktop", "Dolphinish");
    writeEntry(systemApplications / "org.example.Shared.desktop", "System Copy");
    writeEntry(homeApplications / "org.example.Shared.desktop", "Home Copy");
    writeEntry(systemApplications / "org.example.Removed.desktop", "Removed");
    // Hidden=true in the home copy counts as a deletion and masks the visible system entry of the
    // same id.
    writeEntry(homeApplications / "org.example.Removed.desktop", "Removed", "Hidden=true\n");
    writeEntry(systemApplications / "org.example.Files.desktop", "Files", "MimeType=inode/directory;\n");
    writeEntry(systemApplications / "org.example.Shell.desktop", "Shell", "TryExec=sh\n");
    // Each of these keeps itself out of menus here.
    writeEntry(systemApplications / "org.example.NoDisplay.desktop", "No Display", "NoDisplay=true\n");
    writeEntry(systemApplications / "org.example.Hidden.desktop", "Hidden", "Hidden=true\n");
    writeEntry(systemApplications / "org.example.KdeOnly.desktop", "KDE Only", "OnlyShowIn=KDE;\n");
    writeEntry(systemApplications / "org.example.NotGnome.desktop", "Not GNOME", "NotShowIn=GNOME;\n");
    writeEntry(systemApplications / "org.example.Missing.desktop", "Missing", "TryExec=/nonexistent/program\n");
    // No key here hides the entry; it differs from the Editor entry above only in its id and name,
    // yet the expected list leaves it out.
    writeEntry(systemApplications / "com.caldremon.tervalin.InputAgent.desktop", "Tervalin Input Agent");
    writeEntry(systemApplications / "org.example.Link.desktop", "Link", "Type=Link\n");

    start();

    // Trash has no entry file: its id is the path given to the launcher's services.
    EXPECT_EQ(names(), (std::vector<std::string>{"Dolphinish (kde-dolphinish)", "Editor (org.example.Editor)",
                                                 "Files (org.example.Files)", "Home Copy (org.example.Shared)",
                                                 "Shell (org.example.Shell)", "Trash (" + trash.string() + ")"}));
    EXPECT_EQ(launcherModel->items().launcherApp("org.example.Files")->url,
              systemApplications / "org.example.Files.desktop");
}

TEST_F(LauncherDesktopTest, TheFileSearchWalksTheHomeWhenNoIndexRuns)
{
    const fs::path home = fs::canonical(app.home.home());
    fs::create_directories(home / "Projects" / "Quarterly");
    std::ofstream(home / "quarterly.txt") << "x";
    std::ofstream(home / "Projects" / ".quarterly-hidden") << "x";
    start();

    launcherModel->fileSearch().searchLauncherFiles("Quarterly");
    // The search waits for typing to pause, so virtual time has to move before the walk's results
    // can arrive.
    app.scheduler.advance(platform::seconds(0.2));
    app.scheduler.runUntilIdle();

    std::vector<std::string> found;
    for (const auto& record : model->launcherFiles.get())
        found.push_back(record.name + ": " + record.kind);
    // Makes the result independent of the walk's order; in byte order "Q" comes before "q", which
    // puts the folder first.
    std::sort(found.begin(), found.end());
    // An assertion that stops the test, since the lines below index both elements.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "Quarterly: Folder");
    EXPECT_TRUE(found[1].starts_with("quarterly.txt: ")) << found[1];
    // The exact wording of the kind is left open; it only has to be more specific than the plain
    // "File".
    EXPECT_NE(found[1], "quarterly.txt: File");
}

// "Library" is an ordinary folder name on Linux: the user's files in it are
// found, while folders that tools fill are not.
TEST_F(LauncherDesktopTest, TheFileSearchFindsTheUsersFilesInAFolderNamedLibrary)
{
    // The ids compared below are full paths, so the expected one is built from the home with its
    // symlinks resolved.
    const fs::path home = fs::canonical(app.home.home());
    for (const fs::path& folder : {home / "Library", home / "src" / "node_modules", home / ".cache"}) {
        fs::create_directories(folder);
        std::ofstream(folder / "notes.txt") << "x";
    }
    start();

    launcherModel->fileSearch().searchLauncherFiles("notes");
    app.scheduler.advance(platform::seconds(0.2));
    app.scheduler.runUntilIdle();

    std::vector<std::string> found;
    for (const auto& record : model->launcherFiles.get())
        found.push_back(record.id);
    // All three files share one name, so only the folder can decide; equality also fails if
    // node_modules or .cache was searched.
    EXPECT_EQ(found, std::vector<std::string>{(home / "Library" / "notes.txt").string()});
}

} // namespace
} // namespace tervalin::app::testing
