// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files and places with the desktop's default applications through
// GIO, on fixture desktop entries whose programs leave a symbolic link to
// what they were given. GIO reads the XDG folders once per process, so this
// program points them at its fixture before anything asks.

#include "Platform/Desktop/linux/GioDefaultHandlerOpener.h"
#include "tests/Support/X11Session/X11Session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;
using tervalin::testing::eventually;

struct Fixture {
    fs::path root;
    fs::path home;
    fs::path records;

    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "tervalin-opener-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        home = root / "home";
        records = root / "records";
        fs::create_directories(home);
        fs::create_directories(records);
        const fs::path applications = root / "data" / "applications";
        fs::create_directories(applications);
        fs::create_directories(root / "config");
        // Each program links its argument into the records: what it was
        // asked to open.
        std::ofstream(applications / "org.example.Reader.desktop")
            << "[Desktop Entry]\nType=Application\nName=Reader\nMimeType=text/plain;\nExec=ln -s %f "
            << (records / "file").string() << "\n";
        std::ofstream(applications / "org.example.Files.desktop")
            << "[Desktop Entry]\nType=Application\nName=Files\nMimeType=inode/directory;\nExec=ln -s %U "
            << (records / "location").string() << "\n";
        std::ofstream(root / "config" / "mimeapps.list")
            << "[Default Applications]\ntext/plain=org.example.Reader.desktop\n"
               "inode/directory=org.example.Files.desktop\n";
        // The machine's shared MIME database stays in reach; its
        // applications lose to the fixture's defaults.
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", "/usr/share", 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root / "config-dirs").c_str(), 1);
        ::unsetenv("XDG_CURRENT_DESKTOP");
        // No virtual file system and no session bus: the places and the
        // announcements of a real session stay out of the test.
        ::setenv("GIO_USE_VFS", "local", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    }
    ~Fixture() { fs::remove_all(root); }
};

const Fixture& fixture()
{
    static const Fixture instance;
    return instance;
}
// Before main, so before GIO's first question.
const Fixture& fixtureSetUp = fixture();

// Where the record links, once the program made it.
std::optional<std::string> recorded(const std::string& name)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(fixture().records / name, error);
    if (error)
        return std::nullopt;
    return target.string();
}

TEST(GioDefaultHandlerOpenerTest, AFileOpensWithTheApplicationChosenForItsType)
{
    const fs::path notes = fixture().home / "notes two.txt";
    std::ofstream(notes) << "plain words\n";

    EXPECT_EQ(GioDefaultHandlerOpener().openItem(notes), DesktopOpenResult::success());
    EXPECT_TRUE(eventually([&] { return recorded("file") == notes.string(); })) << recorded("file").value_or("none");
}

TEST(GioDefaultHandlerOpenerTest, TheTrashOpensWithTheApplicationThatOpensFolders)
{
    EXPECT_EQ(GioDefaultHandlerOpener().openLocation("trash:///"), DesktopOpenResult::success());
    EXPECT_TRUE(eventually([&] { return recorded("location") == "trash:///"; }))
        << recorded("location").value_or("none");
}

TEST(GioDefaultHandlerOpenerTest, AnItemThatIsGoneIsRefusedWithTheReason)
{
    const DesktopOpenResult result = GioDefaultHandlerOpener().openItem(fixture().home / "deleted since.txt");

    EXPECT_FALSE(result.opened);
    EXPECT_FALSE(result.failure.empty());
}

} // namespace
} // namespace platform
