#include "Platform/Desktop/linux/DesktopEntryLookup.h"
#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

using Status = ApplicationLookupStatus;

constexpr const char* editorEntry = "[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
                                    "Exec=editor %F\nIcon=accessories-text-editor\n";

// Two applications folders, the user's first, as the XDG data directories
// give them.
class DesktopEntryLookupTest : public ::testing::Test {
protected:
    DesktopEntryLookupTest()
    {
        home.setVariable("LC_ALL", "C");
        home.setVariable("LANGUAGE", std::nullopt);
        std::filesystem::create_directories(user);
        std::filesystem::create_directories(system);
    }

    void write(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    DesktopEntryLookup lookup(DesktopEntryLookup::DefaultApplicationFinder finder = {})
    {
        if (!finder)
            finder = [](const std::string&) { return std::optional<std::string>(); };
        return DesktopEntryLookup({{user, system}, {{"com.apple.finder", "inode/directory"}}, finder});
    }

    testing::TemporaryHome home;
    std::filesystem::path user = home.root() / "share/applications";
    std::filesystem::path system = home.root() / "usr/share/applications";
};

TEST_F(DesktopEntryLookupTest, AnEntryInAnyFolderIsInstalledWithItsNameAndIcon)
{
    write(system / "org.example.Editor.desktop", editorEntry);
    write(system / "kde/dolphin.desktop", "[Desktop Entry]\nType=Application\nName=Dolphin\n");

    const auto found = lookup().lookUpApplication("org.example.Editor");
    EXPECT_EQ(found.status, Status::installed);
    EXPECT_EQ(found.displayName, "Text Editor");
    EXPECT_EQ(found.location, system / "org.example.Editor.desktop");
    EXPECT_EQ(found.icon, "accessories-text-editor");
    EXPECT_EQ(lookup().lookUpApplication("kde-dolphin").displayName, "Dolphin");
    EXPECT_EQ(lookup().lookUpApplication("kde-dolphin").icon, "") << "an entry that names no icon";
    EXPECT_EQ(lookup().lookUpApplication("org.example.Missing").status, Status::notInstalled);
}

TEST_F(DesktopEntryLookupTest, TheUsersEntryDecidesAndAHiddenOneIsAnApplicationDeleted)
{
    write(system / "org.example.Editor.desktop", editorEntry);
    write(user / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\n");
    EXPECT_EQ(lookup().lookUpApplication("org.example.Editor").displayName, "Mine");

    write(user / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\nHidden=true\n");
    EXPECT_EQ(lookup().lookUpApplication("org.example.Editor").status, Status::notInstalled);
    write(user / "org.example.Link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    EXPECT_EQ(lookup().lookUpApplication("org.example.Link").status, Status::notInstalled);
}

// An entry the lookup cannot see clearly is never called gone.
TEST_F(DesktopEntryLookupTest, AnEntryOnADriveThatIsAwayOrHalfWrittenFailsTheLookup)
{
    std::filesystem::create_symlink("/media/away/apps/org.example.Editor.desktop", user / "org.example.Editor.desktop");
    const auto away = lookup().lookUpApplication("org.example.Editor");
    EXPECT_EQ(away.status, Status::lookupFailed);
    EXPECT_NE(away.failure.find("org.example.Editor.desktop"), std::string::npos);

    write(system / "org.example.Viewer.desktop", "Name=Viewer\n[Desktop Entry\n");
    EXPECT_EQ(lookup().lookUpApplication("org.example.Viewer").status, Status::lookupFailed);

    std::filesystem::create_symlink(user / "loop.desktop", user / "loop.desktop");
    EXPECT_EQ(lookup().lookUpApplication("loop").status, Status::lookupFailed);
}

TEST_F(DesktopEntryLookupTest, TheFileManagersIdentifierStandsForTheApplicationThatOpensFolders)
{
    write(system / "org.example.Files.desktop", "[Desktop Entry]\nType=Application\nName=Files\n");
    std::string askedFor;
    auto files = lookup([&](const std::string& type) {
        askedFor = type;
        return std::optional<std::string>("org.example.Files.desktop");
    });
    const auto found = files.lookUpApplication("com.apple.finder");
    EXPECT_EQ(askedFor, "inode/directory");
    EXPECT_EQ(found.status, Status::installed);
    EXPECT_EQ(found.displayName, "Files");

    // No file manager set up, or a stale association: passing states.
    EXPECT_EQ(lookup().lookUpApplication("com.apple.finder").status, Status::lookupFailed);
    auto stale = lookup([](const std::string&) { return std::optional<std::string>("org.example.Gone.desktop"); });
    EXPECT_EQ(stale.lookUpApplication("com.apple.finder").status, Status::lookupFailed);
}

TEST_F(DesktopEntryLookupTest, AChosenEntryFileGivesItsIdentifier)
{
    write(system / "org.example.Editor.desktop", editorEntry);
    write(system / "kde/dolphin.desktop", "[Desktop Entry]\nType=Application\nName=Dolphin\n");
    write(home.root() / "Downloads/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\n");
    write(home.root() / "Downloads/notes.txt", "text");

    EXPECT_EQ(lookup().applicationIdentifier(system / "org.example.Editor.desktop"), "org.example.Editor");
    EXPECT_EQ(lookup().applicationIdentifier(system / "kde/dolphin.desktop"), "kde-dolphin");
    EXPECT_EQ(lookup().applicationIdentifier(home.root() / "Downloads/tool.desktop"), "tool");
    EXPECT_EQ(lookup().applicationIdentifier(home.root() / "Downloads/notes.txt"), std::nullopt);
}

TEST(DesktopEntryLookupFolders, FollowTheXDGDataDirectoriesAndSkipRelativeOnes)
{
    testing::TemporaryHome home;
    home.setVariable("XDG_DATA_DIRS", "/opt/share:relative/share:/usr/share");
    EXPECT_EQ(DesktopEntryLookup::standardApplicationFolders(),
              (std::vector<std::filesystem::path>{home.home() / ".local/share/applications",
                                                  "/opt/share/applications", "/usr/share/applications"}));
}

TEST(SimApplicationLookupTest, AnUnreadableApplicationFailsWithoutBeingGone)
{
    SimApplicationLookup lookup;
    lookup.install("org.example.Editor", "Text Editor");
    EXPECT_EQ(lookup.lookUpApplication("org.example.Editor").location, "/Applications/Text Editor.app");
    EXPECT_EQ(lookup.applicationIdentifier("/Applications/Text Editor.app"), "org.example.Editor");

    lookup.setUnreadable("org.example.Editor", true);
    EXPECT_EQ(lookup.lookUpApplication("org.example.Editor").status, Status::lookupFailed);
    lookup.setUnreadable("org.example.Editor", false);
    lookup.uninstall("org.example.Editor");
    EXPECT_EQ(lookup.lookUpApplication("org.example.Editor").status, Status::notInstalled);
    EXPECT_EQ(lookup.lookupCount(), 3);
}

} // namespace
} // namespace platform
