// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/SystemSettings/linux/GioSystemSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// Runs GioSystemSettings against the test schemas and checks both what it answers and what ends up
// in storage. Most tests build a desktop over a key file in a fresh temporary directory, make a
// change through the settings object and then search the file's raw text, so a wrong key or an
// inverted value shows even when reading back agrees. The "full" schema set has the settings,
// while "partial" lacks them or gives them the wrong type. The last test uses no key file and so
// depends on the process's default GSettings storage.
const std::filesystem::path schemas = TERVALIN_TEST_SCHEMAS;

// A desktop made of the test schemas whose values live in a key file of the
// test's own, so a test can put the user's values there first and read what
// a change wrote.
class GioSystemSettingsTest : public ::testing::Test {
protected:
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a writable
    // array and not a pointer to a literal. The key file is only named here, not created, which
    // lets a test check that nothing was written.
    GioSystemSettingsTest()
    {
        char pattern[] = "/tmp/tervalin-gsettings-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        keyFile_ = directory_ / "settings.ini";
    }
    ~GioSystemSettingsTest() override { std::filesystem::remove_all(directory_); }

    // Each call gives a new settings object over the same key file, so a test can change the file
    // between two of them.
    GioSystemSettings desktop(const char* schemaSet = "full")
    {
        return GioSystemSettings({.schemaDirectory = schemas / schemaSet, .keyFile = keyFile_});
    }

    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next line runs. It replaces the whole content.
    void writeKeyFile(const std::string& text) { std::ofstream(keyFile_) << text; }

    // A file that does not exist reads as empty text, so a search for an expected line then fails
    // in the test instead of throwing.
    std::string keyFileText() const
    {
        std::ifstream in(keyFile_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path directory_;
    std::filesystem::path keyFile_;
};

// One on/off setting: its read and write methods as member pointers of the interface, and the text
// its key must have in the file. The text is given for both values because some keys mean the
// opposite of the setting: autohiding set to true is stored as dock-fixed=false.
struct BoolCase {
    const char* name;
    SystemSettingResult<bool> (SystemSettings::*read)();
    SystemSettingOutcome (SystemSettings::*write)(bool);
    const char* group;
    const char* whenTrue;  // the line in the key file after writing true
    const char* whenFalse; // and after writing false
};

// Only the parameter interface is added, since the fixture already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class GioBoolSettingTest : public GioSystemSettingsTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(GioBoolSettingTest, WritesTheDesktopsKeyAndReadsItBack)
{
    const BoolCase& c = GetParam();
    auto settings = desktop();
    SystemSettings& facility = settings;

    ASSERT_TRUE((facility.*c.write)(true).ok());
    EXPECT_TRUE((facility.*c.read)().value());
    // The header and the line are searched as one piece, so the key must come first in its group.
    // That holds because every test starts without a key file and this is the first write.
    EXPECT_NE(keyFileText().find(std::string("[") + c.group + "]\n" + c.whenTrue + "\n"), std::string::npos)
        << keyFileText();

    ASSERT_TRUE((facility.*c.write)(false).ok());
    EXPECT_FALSE((facility.*c.read)().value());
    EXPECT_NE(keyFileText().find(c.whenFalse), std::string::npos) << keyFileText();
}

// The last function makes the test names from the name field, so each must be unique and made of
// letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Settings, GioBoolSettingTest,
    ::testing::Values(
        BoolCase{"darkAppearance", &SystemSettings::darkAppearance, &SystemSettings::setDarkAppearance,
                 "org/gnome/desktop/interface", "color-scheme='prefer-dark'", "color-scheme='default'"},
        // The string-typed Nemo key is passed over for the toolkit's one.
        BoolCase{"hiddenFiles", &SystemSettings::fileManagerShowsHiddenFiles,
                 &SystemSettings::setFileManagerShowsHiddenFiles, "org/gtk/gtk4/settings/file-chooser",
                 "show-hidden=true", "show-hidden=false"},
        BoolCase{"dockAutohides", &SystemSettings::dockAutohides, &SystemSettings::setDockAutohides,
                 "org/gnome/shell/extensions/dash-to-dock", "dock-fixed=false", "dock-fixed=true"},
        BoolCase{"desktopIconsHidden", &SystemSettings::desktopIconsHidden, &SystemSettings::setDesktopIconsHidden,
                 "org/mate/desktop/background", "show-desktop-icons=false", "show-desktop-icons=true"}),
    [](const ::testing::TestParamInfo<BoolCase>& tested) { return std::string(tested.param.name); });

// Light is "default" or "prefer-light": dark and back gives the user's own.
TEST_F(GioSystemSettingsTest, DarkAndBackGivesTheUsersOwnLightScheme)
{
    writeKeyFile("[org/gnome/desktop/interface]\ncolor-scheme='prefer-light'\n");
    auto settings = desktop();
    // Turning dark off when the scheme is already a light one must not replace prefer-light with
    // default.
    ASSERT_TRUE(settings.setDarkAppearance(false).ok());
    EXPECT_NE(keyFileText().find("color-scheme='prefer-light'"), std::string::npos) << "light already";

    ASSERT_TRUE(settings.setDarkAppearance(true).ok());
    EXPECT_NE(keyFileText().find("color-scheme='prefer-dark'"), std::string::npos) << keyFileText();
    // The file says prefer-dark by now, so prefer-light can only come back if it was kept when
    // dark was turned on. With no earlier light value, the result is default, as in the
    // darkAppearance case above.
    ASSERT_TRUE(settings.setDarkAppearance(false).ok());
    EXPECT_NE(keyFileText().find("color-scheme='prefer-light'"), std::string::npos) << keyFileText();
}

TEST_F(GioSystemSettingsTest, ReadsTheUsersOwnDockValuesAndTellsAnUnsetDelayFromTheDefault)
{
    {
        // This object is gone before the key file is written, so the values below are read by one
        // that starts with the file in place.
        auto settings = desktop();
        EXPECT_FALSE(settings.dockAutohides().value());
        // The schema's default of 0.25 s is not a value of the user's.
        EXPECT_EQ(settings.dockRevealDelay().value(), std::nullopt);
    }
    // dock-fixed=false must read as autohiding true, and a delay present in the file is the user's
    // own, so it comes back as 1.5 and not as nullopt.
    writeKeyFile("[org/gnome/shell/extensions/dash-to-dock]\ndock-fixed=false\nshow-delay=1.5\n");
    auto settings = desktop();
    EXPECT_TRUE(settings.dockAutohides().value());
    EXPECT_EQ(settings.dockRevealDelay().value(), std::optional<double>(1.5));
}

TEST_F(GioSystemSettingsTest, ARemovedDelayLeavesNoValueBehind)
{
    auto settings = desktop();
    ASSERT_TRUE(settings.setDockRevealDelay(1000).ok());
    EXPECT_EQ(settings.dockRevealDelay().value(), std::optional<double>(1000));
    // This matches the start of the value only, so it also holds when the double is written as
    // 1000.0.
    EXPECT_NE(keyFileText().find("show-delay=1000"), std::string::npos) << keyFileText();

    ASSERT_TRUE(settings.removeDockRevealDelay().ok());
    EXPECT_EQ(settings.dockRevealDelay().value(), std::nullopt);
    // Removing takes the line out of the file; writing the default of 0.25 there instead would
    // make it look like a value of the user's.
    EXPECT_EQ(keyFileText().find("show-delay"), std::string::npos) << keyFileText();
    EXPECT_TRUE(settings.restartDock().ok());
}

TEST_F(GioSystemSettingsTest, SettingsThisDesktopLacksAreNotAvailableWithTheirSentences)
{
    auto settings = desktop("partial");
    // Takes any result type, with or without a value. The ASSERT leaves just this lambda, before
    // error() is asked of a result that has none, and the calls after it still run.
    const auto expectNotAvailable = [](const auto& result, const std::string& message) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, SystemSettingError::Kind::notAvailable);
        EXPECT_EQ(result.error().message, message);
    };
    expectNotAvailable(settings.setDockAutohides(true), "Hiding the dock is not available on this desktop.");
    expectNotAvailable(settings.dockRevealDelay(), "The dock's reveal delay is not available on this desktop.");
    // Restarting the dock depends on the dock's setting and fails with the same sentence as hiding
    // it.
    expectNotAvailable(settings.restartDock(), "Hiding the dock is not available on this desktop.");
    expectNotAvailable(settings.setFileManagerShowsHiddenFiles(true),
                       "Showing hidden files is not available on this desktop.");
    expectNotAvailable(settings.setFileManagerShowsAllExtensions(true),
                       "Showing all file name extensions is not available on this desktop.");
    expectNotAvailable(settings.desktopIconsHidden(), "Hiding the desktop icons is not available on this desktop.");
    expectNotAvailable(settings.desktopDrawn(), "Drawing the desktop is not available on this desktop.");
    // A key of the wrong type does not count as the setting.
    expectNotAvailable(settings.darkAppearance(), "Dark appearance is not available on this desktop.");
    // Restarting the file manager does not depend on its settings being there, unlike the dock.
    EXPECT_TRUE(settings.restartFileManager().ok());
    // None of the refused changes may have reached the storage, not even by creating the file.
    EXPECT_FALSE(std::filesystem::exists(keyFile_));
}

TEST(GioSystemSettingsStorageTest, WithoutStorageForTheSettingsNothingIsAvailable)
{
    // GIO picks its storage once per process: this is the one test here of
    // the default storage.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // In place before the settings object is made, so a record logged during construction is
    // caught too.
    ScopedLogCapture capture;
    GioSystemSettings settings({.schemaDirectory = schemas / "full"});
    // The memory storage would take the value and lose it with the process, so the change must
    // fail as notAvailable and not pass as made.
    const auto dark = settings.setDarkAppearance(true);
    ASSERT_FALSE(dark.ok());
    EXPECT_EQ(dark.error().kind, SystemSettingError::Kind::notAvailable);
    const auto records = capture.records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const LogRecord& record) {
        return record.message.find("no dconf") != std::string::npos;
    }));
}

} // namespace
} // namespace platform
