// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopEntryCache.h"
#include "Platform/Desktop/linux/DesktopEntryScan.h"
#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace platform {
namespace {

using Status = ApplicationLookupStatus;

// Tests how application identifiers are resolved through desktop entries, of which this is the
// usual sample. DesktopEntryScan reads the folders into a snapshot that answers lookups;
// DesktopEntryCache takes such readings on a queue, repeats them after changes and tells its
// observers; a simulated lookup is tested last. The distinction that runs through the tests is
// between an application that is not installed and a lookup that failed. The scan tests write
// files into temporary folders and read them afresh, while the cache tests also need a scheduler,
// virtual or real.
constexpr const char* editorEntry = "[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
                                    "Exec=editor %F\nIcon=accessories-text-editor\n";

// Two applications folders, the user's first, as the XDG data directories
// give them.
class DesktopEntryLookupTest : public ::testing::Test {
protected:
    using DefaultApplicationFinder = DesktopEntryScan::DefaultApplicationFinder;

    // Sets the locale to C and clears LANGUAGE, so the sample is called Text Editor and not by its
    // German name, whatever the machine is set to. Both folders exist before a test starts.
    DesktopEntryLookupTest()
    {
        home.setVariable("LC_ALL", "C");
        home.setVariable("LANGUAGE", std::nullopt);
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(system);
    }

    // Creates missing parents and replaces an existing file, which is how the tests change an
    // entry. The stream is a temporary that closes at the end of its statement, so the text is
    // written out when this returns.
    void write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    DesktopEntryScan scan(DefaultApplicationFinder finder = {}) const
    {
        // Without a finder from the test, no type has a default application.
        if (!finder)
            finder = [](const std::string&) { return std::optional<std::string>(); };
        // The folders go in order of precedence, the user's before the system's. The pair maps an
        // identifier to the type whose default application stands for it.
        return DesktopEntryScan{{user, system}, {{"com.apple.finder", "inode/directory"}}, finder};
    }
    // What a reading of the folders says now.
    DesktopEntrySnapshot lookup(DefaultApplicationFinder finder = {}) const { return scan(std::move(finder)).read(); }

    // Comes first because members are built in order and the two paths below start from its root.
    testing::TemporaryHome home;
    std::filesystem::path user = home.root() / "share/applications";
    std::filesystem::path system = home.root() / "usr/share/applications";
};

TEST_F(DesktopEntryLookupTest, AnEntryInAnyFolderIsInstalledWithItsNameAndIcon)
{
    write(system / "org.example.Editor.desktop", editorEntry);
    // A subfolder becomes part of the identifier with a dash: kde/dolphin.desktop is looked up as
    // kde-dolphin.
    write(system / "kde/dolphin.desktop", "[Desktop Entry]\nType=Application\nName=Dolphin\n");

    const auto found = lookup().lookUp("org.example.Editor");
    EXPECT_EQ(found.status, Status::installed);
    EXPECT_EQ(found.displayName, "Text Editor");
    EXPECT_EQ(found.location, system / "org.example.Editor.desktop");
    EXPECT_EQ(found.icon, "accessories-text-editor");
    EXPECT_EQ(lookup().lookUp("kde-dolphin").displayName, "Dolphin");
    EXPECT_EQ(lookup().lookUp("kde-dolphin").icon, "") << "an entry that names no icon";
    EXPECT_EQ(lookup().lookUp("org.example.Missing").status, Status::notInstalled);
}

TEST_F(DesktopEntryLookupTest, TheUsersEntryDecidesAndAHiddenOneIsAnApplicationDeleted)
{
    write(system / "org.example.Editor.desktop", editorEntry);
    write(user / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\n");
    EXPECT_EQ(lookup().lookUp("org.example.Editor").displayName, "Mine");

    // The system's entry is still there, but a hidden entry of the user's does not fall back to
    // it: the first folder that has the file decides.
    write(user / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\nHidden=true\n");
    EXPECT_EQ(lookup().lookUp("org.example.Editor").status, Status::notInstalled);
    // A well-formed entry, but for a link and not an application.
    write(user / "org.example.Link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    EXPECT_EQ(lookup().lookUp("org.example.Link").status, Status::notInstalled);
}

// An entry the lookup cannot see clearly is never called gone.
TEST_F(DesktopEntryLookupTest, AnEntryOnADriveThatIsAwayOrHalfWrittenFailsTheLookup)
{
    // The link's target does not exist, which may just mean that a drive is not mounted. The
    // answer is therefore a failure that names the entry, not an absence.
    std::filesystem::create_symlink("/media/away/apps/org.example.Editor.desktop", user / "org.example.Editor.desktop");
    const auto away = lookup().lookUp("org.example.Editor");
    EXPECT_EQ(away.status, Status::lookupFailed);
    EXPECT_NE(away.failure.find("org.example.Editor.desktop"), std::string::npos);

    // A key before any group and a header without its closing bracket, as a reader might meet in a
    // file that is still being written.
    write(system / "org.example.Viewer.desktop", "Name=Viewer\n[Desktop Entry\n");
    EXPECT_EQ(lookup().lookUp("org.example.Viewer").status, Status::lookupFailed);

    // A link to itself never resolves, and this too is a failure rather than an absence.
    std::filesystem::create_symlink(user / "loop.desktop", user / "loop.desktop");
    EXPECT_EQ(lookup().lookUp("loop").status, Status::lookupFailed);
}

TEST_F(DesktopEntryLookupTest, TheFileManagersIdentifierStandsForTheApplicationThatOpensFolders)
{
    write(system / "org.example.Files.desktop", "[Desktop Entry]\nType=Application\nName=Files\n");
    std::string askedFor;
    // The finder notes the type it is asked for and answers with an entry's file name, suffix
    // included.
    auto files = lookup([&](const std::string& type) {
        askedFor = type;
        return std::optional<std::string>("org.example.Files.desktop");
    });
    const auto found = files.lookUp("com.apple.finder");
    EXPECT_EQ(askedFor, "inode/directory");
    EXPECT_EQ(found.status, Status::installed);
    EXPECT_EQ(found.displayName, "Files");

    // No file manager set up, or a stale association: passing states.
    EXPECT_EQ(lookup().lookUp("com.apple.finder").status, Status::lookupFailed);
    // This default names an entry that neither folder has.
    auto stale = lookup([](const std::string&) { return std::optional<std::string>("org.example.Gone.desktop"); });
    EXPECT_EQ(stale.lookUp("com.apple.finder").status, Status::lookupFailed);
}

TEST_F(DesktopEntryLookupTest, AChosenEntryFileGivesItsIdentifier)
{
    write(system / "org.example.Editor.desktop", editorEntry);
    write(system / "kde/dolphin.desktop", "[Desktop Entry]\nType=Application\nName=Dolphin\n");
    write(home.root() / "Downloads/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\n");
    write(home.root() / "Downloads/notes.txt", "text");

    // Inside a known folder the identifier comes from the path below that folder, elsewhere from
    // the file's bare name. A file that is not a .desktop entry has none.
    EXPECT_EQ(scan().identifierOfEntryFile(system / "org.example.Editor.desktop"), "org.example.Editor");
    EXPECT_EQ(scan().identifierOfEntryFile(system / "kde/dolphin.desktop"), "kde-dolphin");
    EXPECT_EQ(scan().identifierOfEntryFile(home.root() / "Downloads/tool.desktop"), "tool");
    EXPECT_EQ(scan().identifierOfEntryFile(home.root() / "Downloads/notes.txt"), std::nullopt);
}

TEST(DesktopEntryScanFolders, FollowTheXDGDataDirectoriesAndSkipRelativeOnes)
{
    testing::TemporaryHome home;
    home.setVariable("XDG_DATA_DIRS", "/opt/share:relative/share:/usr/share");
    // The user's own folder leads, then those of XDG_DATA_DIRS in their order, each with
    // applications added; relative/share drops out.
    EXPECT_EQ(DesktopEntryScan::standardApplicationFolders(),
              (std::vector<std::filesystem::path>{home.home() / ".local/share/applications",
                                                  "/opt/share/applications", "/usr/share/applications"}));
}

// Menus list what an entry does not hide from them and what can run.
TEST_F(DesktopEntryLookupTest, EntriesThatAskToStayOutOfMenusOrCannotRunAreInstalledButNotListed)
{
    // The entry to compare with: all four have the same type and Exec, so what keeps the other
    // three out of menus is the one key each of them adds.
    write(system / "shown.desktop", "[Desktop Entry]\nType=Application\nName=Shown\nExec=true\n");
    write(system / "quiet.desktop", "[Desktop Entry]\nType=Application\nName=Quiet\nExec=true\nNoDisplay=true\n");
    write(system / "elsewhere.desktop",
          "[Desktop Entry]\nType=Application\nName=Elsewhere\nExec=true\nOnlyShowIn=NoSuchDesktop;\n");
    write(system / "absent.desktop",
          "[Desktop Entry]\nType=Application\nName=Absent\nExec=true\nTryExec=no-such-program-here\n");
    const DesktopEntrySnapshot found = lookup();
    EXPECT_TRUE(found.installed.at("shown").listed);
    for (const char* id : {"quiet", "elsewhere", "absent"}) {
        // Staying out of menus does not make an application missing, so a lookup by identifier
        // still finds it.
        EXPECT_EQ(found.lookUp(id).status, Status::installed) << id;
        EXPECT_FALSE(found.installed.at(id).listed) << id;
    }
}

// A file manager says so in its categories, or opens folders as a core
// part of the desktop; an editor that opens folders is none.
TEST_F(DesktopEntryLookupTest, FileManagersAreKnownByTheirCategoriesOrAsCoreFolderOpeners)
{
    const auto entry = [](const std::string& categories, const std::string& types) {
        return "[Desktop Entry]\nType=Application\nName=Files\nExec=true\nCategories=" + categories
             + "\nMimeType=" + types + "\n";
    };
    // nautilus and dolphin qualify by the FileManager category, dolphin without any types. nemo
    // lacks that category and qualifies by Core together with inode/directory. code has the folder
    // type without Core, and core has Core without the folder type, so neither is enough alone.
    write(system / "nautilus.desktop", entry("GNOME;GTK;Utility;Core;FileManager;", "inode/directory;"));
    write(system / "dolphin.desktop", entry("Qt;KDE;System;FileManager;", ""));
    write(system / "nemo.desktop", entry("GNOME;GTK;Utility;Core;", "inode/directory;application/x-gnome-saved-search;"));
    write(system / "code.desktop", entry("Utility;TextEditor;Development;IDE;", "text/plain;inode/directory;"));
    write(system / "core.desktop", entry("GNOME;Core;", "text/plain;"));
    const DesktopEntrySnapshot found = lookup();
    for (const char* id : {"nautilus", "dolphin", "nemo"})
        EXPECT_TRUE(found.installed.at(id).fileManager) << id;
    for (const char* id : {"code", "core"})
        EXPECT_FALSE(found.installed.at(id).fileManager) << id;
}

// What an entry starts tells two entries of one program apart from two
// applications: the packaged application, or the program as PATH finds it;
// nothing when the program only runs what its arguments name.
TEST_F(DesktopEntryLookupTest, AnEntrysProgramIsWhatItStartsAsPathFindsIt)
{
    const std::filesystem::path bin = home.root() / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "caja") << "#!/bin/sh\n";
    // A search of PATH passes over files that cannot be executed, so the script needs the
    // permission.
    std::filesystem::permissions(bin / "caja", std::filesystem::perms::owner_all);
    // The test's folder leads, so its caja wins over one the machine may have.
    home.setVariable("PATH", bin.string() + ":/usr/bin:/bin");
    const std::string caja = (bin / "caja").string();
    // Arguments fall away, quotes are removed and .. is resolved without the file having to exist.
    // A name that PATH does not find stays as written. Flatpak and Snap entries are known by their
    // own keys, not by the launcher in Exec. env, sh and python3.11 run what their arguments name,
    // so those entries give an empty program, as does the one without Exec.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Exec=caja", caja},
        {"Exec=caja --no-desktop %U", caja},
        {"Exec=\"" + caja + "\" --browser", caja},
        {"Exec=/opt/tool/../tool/bin/run %F", "/opt/tool/bin/run"},
        {"Exec=not-installed-anywhere --x", "not-installed-anywhere"},
        {"Exec=/usr/bin/flatpak run org.example.App\nX-Flatpak=org.example.App", "flatpak:org.example.App"},
        {"Exec=/snap/bin/example\nX-SnapInstanceName=example", "snap:example"},
        {"Exec=env GTK_THEME=Adwaita caja", ""},
        {"Exec=sh -c \"caja --no-desktop\"", ""},
        {"Exec=/usr/bin/python3.11 /opt/app/main.py", ""},
        {"DBusActivatable=true", ""},
    };
    // One file for each case, entry0 to entry10; the number leads from an entry back to its case.
    for (std::size_t index = 0; index < cases.size(); ++index)
        write(system / ("entry" + std::to_string(index) + ".desktop"),
              "[Desktop Entry]\nType=Application\nName=Entry\n" + cases[index].first + "\n");
    const DesktopEntrySnapshot found = lookup();
    for (std::size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(found.installed.at("entry" + std::to_string(index)).program, cases[index].second)
            << cases[index].first;
}

TEST(DesktopEntrySnapshotTest, NothingIsGoneBeforeTheFirstReading)
{
    // No folder has been read, so a missing entry proves nothing yet. An empty identifier can name
    // no application, and that needs no reading.
    const DesktopEntrySnapshot unread;
    EXPECT_EQ(unread.lookUp("org.example.Editor").status, Status::lookupFailed);
    EXPECT_EQ(unread.lookUp("").status, Status::notInstalled);
}

// The cache reads off the calling thread and again once the folders have
// settled after a change; lookups answer from memory.
TEST_F(DesktopEntryLookupTest, TheCacheReadsOnItsQueueAndAgainWhenTheFoldersChange)
{
    write(system / "org.example.Editor.desktop", editorEntry);
    VirtualScheduler scheduler;
    // The settling time is 0.25 s and the monitors are off, so rescan() plays the part of a folder
    // change and virtual time decides when the reading happens.
    DesktopEntryCache cache(scheduler, {{user, system}, {home.root() / "config"}, {}, {}, seconds(0.25), false});
    EXPECT_FALSE(cache.snapshot()->read) << "nothing is read on the calling thread";
    int changes = 0;
    // Subscribed before the scheduler runs, so the first reading is announced as the first change.
    auto subscription = cache.observeChanges(scheduler.mainQueue(), [&] { ++changes; });
    scheduler.runUntilIdle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cache.lookUpApplication("org.example.Editor").displayName, "Text Editor");

    write(user / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\n");
    cache.rescan();
    // The first rescan would be due after 0.25 s. The second one, at 0.2 s, moves that to 0.45 s,
    // so the old name still holds at 0.4 s and the new one is there at 0.5 s.
    scheduler.advance(seconds(0.2));
    cache.rescan();
    scheduler.advance(seconds(0.2));
    EXPECT_EQ(cache.lookUpApplication("org.example.Editor").displayName, "Text Editor")
        << "a change pushes the reading back until the folders are quiet";
    scheduler.advance(seconds(0.1));
    EXPECT_EQ(cache.lookUpApplication("org.example.Editor").displayName, "Mine");
    // Two rescans ended in a single reading that found something new, hence one more announcement.
    EXPECT_EQ(changes, 2);

    cache.rescan();
    scheduler.advance(seconds(1));
    EXPECT_EQ(changes, 2) << "a reading that finds nothing new announces nothing";
    EXPECT_EQ(cache.applicationIdentifier(user / "org.example.Editor.desktop"), "org.example.Editor");
}

// With the real monitors: an entry written into an applications folder,
// even one made after the cache started, reaches the cache by itself.
TEST_F(DesktopEntryLookupTest, TheCacheFollowsTheFoldersThroughTheirMonitors)
{
    // The fixture's constructor made this folder; it is removed so that the watch has to start
    // without it.
    std::filesystem::remove_all(user);
    ThreadScheduler scheduler;
    // The monitors are on and the settling time is short: changes must arrive without a call to
    // rescan().
    DesktopEntryCache cache(scheduler, {{user, system}, {home.root() / "config"}, {}, {}, seconds(0.05), true});
    auto queue = std::make_shared<SerialQueueThread>("desktop-entries-test");
    // Raised on the queue's thread and read on this one, hence atomic. Declared before the
    // subscription, so it is destroyed after it.
    std::atomic<int> changes{0};
    auto subscription = cache.observeChanges(queue, [&] { ++changes; });
    // Monitors and threads work in real time, so a condition is polled every 5 ms for up to 20 s.
    // The long limit costs a passing test nothing, since the wait ends as soon as the condition
    // holds.
    const auto eventually = [](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    // Waits out the first reading. Otherwise that reading could find the entry written next, and
    // the monitors would go untested.
    ASSERT_TRUE(eventually([&] { return cache.snapshot()->read; }));

    write(system / "org.example.Editor.desktop", editorEntry);
    EXPECT_TRUE(eventually([&] { return cache.lookUpApplication("org.example.Editor").status == Status::installed; }));
    // The user's folder did not exist when the watch began.
    write(user / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\nHidden=true\n");
    EXPECT_TRUE(eventually([&] { return cache.lookUpApplication("org.example.Editor").status == Status::notInstalled; }));
    // With the user's hidden entry gone, the system's entry counts again.
    std::filesystem::remove(user / "org.example.Editor.desktop");
    EXPECT_TRUE(eventually([&] { return cache.lookUpApplication("org.example.Editor").status == Status::installed; }));
    // Announced on the observer's queue, after the cache reads the change.
    EXPECT_TRUE(eventually([&] { return changes.load() >= 3; })) << changes.load();
}

TEST(SimApplicationLookupTest, AnUnreadableApplicationFailsWithoutBeingGoneAndEveryChangeIsAnnounced)
{
    VirtualScheduler scheduler;
    SimApplicationLookup lookup;
    int changes = 0;
    // Changes to the simulated lookup take effect at once, so the statuses below are checked
    // before the scheduler runs; the announcements wait for it.
    auto subscription = lookup.observeChanges(scheduler.mainQueue(), [&] { ++changes; });
    lookup.install("org.example.Editor", "Text Editor");
    // The location is made from the display name, and applicationIdentifier() leads back from it
    // to the identifier.
    EXPECT_EQ(lookup.lookUpApplication("org.example.Editor").location, "/Applications/Text Editor.app");
    EXPECT_EQ(lookup.applicationIdentifier("/Applications/Text Editor.app"), "org.example.Editor");

    lookup.setUnreadable("org.example.Editor", true);
    EXPECT_EQ(lookup.lookUpApplication("org.example.Editor").status, Status::lookupFailed);
    lookup.setUnreadable("org.example.Editor", false);
    lookup.uninstall("org.example.Editor");
    EXPECT_EQ(lookup.lookUpApplication("org.example.Editor").status, Status::notInstalled);
    scheduler.runUntilIdle();
    // Install, unreadable on, unreadable off and uninstall make four announcements. They were
    // delivered together, yet none was merged with another.
    EXPECT_EQ(changes, 4);
}

} // namespace
} // namespace platform
