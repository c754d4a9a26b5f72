// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerKeysTestSupport.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/WindowManagerKeys/linux/KWinKeyBindings.h"
#include "Platform/WindowManagerKeys/linux/KdeConfigLock.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

struct EntryCase {
    std::string name;
    std::string text;
    std::optional<std::string> value;
    std::string expected;
};

class KWinEntryTable : public ::testing::TestWithParam<EntryCase> {};

// The one entry changes; every other line stays as it was.
TEST_P(KWinEntryTable, ChangesTheEntryAndNothingElse)
{
    const EntryCase& row = GetParam();
    EXPECT_EQ(KWinKeyBindings::withEntry(row.text, "ModifierOnlyShortcuts", "Meta", row.value), row.expected);
    EXPECT_EQ(KWinKeyBindings::entry(row.expected, "ModifierOnlyShortcuts", "Meta"), row.value);
}

const std::string launcher = "org.kde.plasmashell,/PlasmaShell,org.kde.PlasmaShell,activateLauncherMenu";

INSTANTIATE_TEST_SUITE_P(
    Files, KWinEntryTable,
    ::testing::Values(
        EntryCase{"SetAsideInTheGroup", "[Desktops]\nNumber=2\n\n[ModifierOnlyShortcuts]\nMeta=" + launcher + "\nShift=x\n",
                  "", "[Desktops]\nNumber=2\n\n[ModifierOnlyShortcuts]\nMeta=\nShift=x\n"},
        EntryCase{"PutBackWhereItWas", "[ModifierOnlyShortcuts]\nMeta=\n[Windows]\nA=1\n", launcher,
                  "[ModifierOnlyShortcuts]\nMeta=" + launcher + "\n[Windows]\nA=1\n"},
        EntryCase{"AddedToAFileWithoutTheGroup", "[Windows]\nA=1\n", "", "[Windows]\nA=1\n\n[ModifierOnlyShortcuts]\nMeta=\n"},
        EntryCase{"AddedToTheGroupBeforeTheNextOne", "[ModifierOnlyShortcuts]\nShift=x\n[Windows]\nA=1\n", "",
                  "[ModifierOnlyShortcuts]\nShift=x\nMeta=\n[Windows]\nA=1\n"},
        EntryCase{"TakenOutForTheDefault", "[ModifierOnlyShortcuts]\nMeta=\nShift=x\n", std::nullopt,
                  "[ModifierOnlyShortcuts]\nShift=x\n"},
        EntryCase{"AMetaOfAnotherGroupStays", "[Other]\nMeta=keep\n", "", "[Other]\nMeta=keep\n\n[ModifierOnlyShortcuts]\nMeta=\n"},
        EntryCase{"AnEmptyFile", "", "", "[ModifierOnlyShortcuts]\nMeta=\n"}),
    [](const auto& row) { return row.param.name; });

// KWin opens the launcher on Meta by default: without an entry of the
// user's, the setting is found with no value, set aside to nothing and put
// back by taking the entry out again.
TEST(KWinKeyBindings, TheSuperKeyAloneIsFoundSetAsideAndPutBackByteForByte)
{
    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    std::filesystem::create_directories(files->configDirectory());
    const std::filesystem::path kwinrc = files->configDirectory() / "kwinrc";
    const std::string original = "[Compositing]\nBackend=XRender\n\n[ModifierOnlyShortcuts]\nShift=\n";
    std::ofstream(kwinrc) << original;
    KWinKeyBindings kwin({files, "unix:path=/nonexistent"});

    KeyChordSet superAlone;
    superAlone.add(55, 0);
    EXPECT_TRUE(kwin.settingsBinding(testing::switcherAndSnapKeys()).value().empty())
        << "KWin's own chords are its global shortcuts' business";
    const auto found = kwin.settingsBinding(superAlone);
    ASSERT_TRUE(found.ok()) << found.error().message;
    const std::string place = "kwinrc:" + kwinrc.string() + "#ModifierOnlyShortcuts/Meta";
    ASSERT_EQ(found.value(), (std::vector<WindowManagerKeySetting>{{place, std::nullopt, ""}}));

    ASSERT_TRUE(kwin.setValue(place, "").ok()) << "KWin need not be on the bus";
    EXPECT_EQ(kwin.value(place).value(), "");
    EXPECT_TRUE(kwin.settingsBinding(superAlone).value().empty()) << "Meta opens nothing now";
    ASSERT_TRUE(kwin.setValue(place, std::nullopt).ok());
    EXPECT_EQ(testing::fileText(kwinrc), original);
}

// kwinrc among the user's dotfiles, linked in place, and KDE's own programs
// writing it now and then under their lock of it.
class KWinConfigFileTest : public ::testing::Test {
protected:
    KWinConfigFileTest()
    {
        std::filesystem::create_directories(dotfile.parent_path());
        std::ofstream(dotfile) << "[ModifierOnlyShortcuts]\nShift=\n";
        std::filesystem::permissions(dotfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                                                  | std::filesystem::perms::group_read);
        std::filesystem::create_directories(files->configDirectory());
        std::filesystem::create_symlink(dotfile, kwinrc);
    }

    KWinKeyBindings kwin(std::function<void(Duration)> pause)
    {
        KWinKeyBindings::Options options{files, "unix:path=/nonexistent"};
        options.pause = std::move(pause);
        options.lockTiming = {std::chrono::milliseconds(100), 5};
        return KWinKeyBindings(options);
    }
    std::string place() const { return "kwinrc:" + kwinrc.string() + "#ModifierOnlyShortcuts/Meta"; }

    testing::TemporaryHome home;
    std::shared_ptr<LinuxFileManager> files = std::make_shared<LinuxFileManager>();
    std::filesystem::path dotfile = home.root() / "dotfiles" / "kwinrc";
    std::filesystem::path kwinrc = files->configDirectory() / "kwinrc";
    std::filesystem::path lock = home.root() / "dotfiles" / "kwinrc.lck";
};

TEST_F(KWinConfigFileTest, ALinkStaysALinkToTheEditedFileWithItsPermissions)
{
    ASSERT_TRUE(kwin([](Duration) {}).setValue(place(), "").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(kwinrc));
    EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\nMeta=\n");
    EXPECT_EQ(std::filesystem::status(dotfile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                  | std::filesystem::perms::group_read);
    EXPECT_FALSE(std::filesystem::exists(lock)) << "the lock is let go";
}

// A KDE program that holds the lock writes the file meanwhile: the change is
// made once it lets go, on what it wrote.
TEST_F(KWinConfigFileTest, TheChangeWaitsWhileAKdeProgramHoldsTheLock)
{
    std::ofstream(lock) << KdeConfigLock::contentOfThisProcess();
    int pauses = 0;
    auto settings = kwin([&](Duration) {
        if (++pauses == 2) {
            std::ofstream(dotfile, std::ios::app) << "[Windows]\nA=1\n";
            std::filesystem::remove(lock);
        }
    });

    ASSERT_TRUE(settings.setValue(place(), "").ok());
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\nMeta=\n[Windows]\nA=1\n");
    EXPECT_FALSE(std::filesystem::exists(lock));
}

TEST_F(KWinConfigFileTest, ALockHeldThroughEveryTryRefusesTheChangeAndALockOfAGoneHolderIsTakenOver)
{
    std::ofstream(lock) << KdeConfigLock::contentOfThisProcess();
    const auto held = kwin([](Duration) {}).setValue(place(), "");
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.error().kind, SystemSettingError::Kind::refused);
    EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\n");
    EXPECT_TRUE(std::filesystem::exists(lock)) << "not ours to remove";

    // A holder that ended without letting go.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    std::string content = KdeConfigLock::contentOfThisProcess();
    content.replace(0, content.find('\n'), std::to_string(gone));
    std::ofstream(lock) << content;
    int pauses = 0;
    ASSERT_TRUE(kwin([&](Duration) { ++pauses; }).setValue(place(), "").ok());
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(testing::fileText(dotfile), "[ModifierOnlyShortcuts]\nShift=\nMeta=\n");
}

} // namespace
} // namespace platform
