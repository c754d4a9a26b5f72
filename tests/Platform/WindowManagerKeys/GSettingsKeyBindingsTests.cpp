// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerKeysTestSupport.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/linux/GSettingsKeyBindings.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// Runs GSettingsKeyBindings on schemas from a folder set at build time and on a key file in a
// temporary home. The tests ask settingsBinding which settings bind a set of chords, change a
// setting with setValue and look at the outcome through value, the key file's text and a second
// settingsBinding. A setting is named by its place: the prefix gsettings:, the schema, a slash and
// the key. A value of nullopt means that the user has set none and the schema's default holds.
const std::filesystem::path schemas = TERVALIN_TEST_SCHEMAS;

// GNOME's window manager keys in stand-in schemas, their values in a key
// file of the test's own, as dconf would keep them.
class GSettingsKeyBindingsTest : public ::testing::Test {
protected:
    // The key file is the same for every call, so a test that wants the user's own values must
    // write them before it calls this. The folder is a parameter for the test that runs without
    // schemas.
    GSettingsKeyBindings gnome(const std::filesystem::path& schemaDirectory = schemas)
    {
        return GSettingsKeyBindings({.schemaDirectory = schemaDirectory, .keyFile = keyFile()});
    }

    std::filesystem::path keyFile() const { return home_.root() / "settings.ini"; }
    // Replaces the whole file. The stream is a temporary, closed at the end of the statement, so
    // the text is written out before the settings are read.
    void writeKeyFile(const std::string& text) const { std::ofstream(keyFile()) << text; }
    std::string keyFileText() const { return testing::fileText(keyFile()); }

    testing::TemporaryHome home_;
};

TEST_F(GSettingsKeyBindingsTest, FindsEveryKeyThatBindsOneOfTheChordsAndWhatItKeepsWithoutThem)
{
    auto settings = gnome();
    // Each setting found carries its place, the user's value, the value it keeps once the chords
    // asked about are gone, and those chords. Alt+Tab is key 48 with the alternate flag:
    // switch-applications loses it and keeps Super+Tab, while maximize has nothing left and keeps
    // an empty list. The order of the results is part of the comparison.
    const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
    ASSERT_TRUE(found.ok()) << found.error().message;
    const std::string wm = "gsettings:org.gnome.desktop.wm.keybindings/";
    const std::string mutter = "gsettings:org.gnome.mutter.keybindings/";
    // All at GNOME's defaults: no value of the user's own. Ctrl+Alt+Tab,
    // Alt+F4 and Super+P are not asked about and stay.
    EXPECT_EQ(found.value(), (std::vector<WindowManagerKeySetting>{
                                 {wm + "maximize", std::nullopt, "[]", testing::chordsOf({{126, InputEventFlags::command}})},
                                 {wm + "move-to-monitor-left", std::nullopt, "[]",
                                  testing::chordsOf({{123, InputEventFlags::command | InputEventFlags::shift}})},
                                 {wm + "switch-applications", std::nullopt, "['<Super>Tab']",
                                  testing::chordsOf({{48, InputEventFlags::alternate}})},
                                 {wm + "switch-applications-backward", std::nullopt, "['<Shift><Super>Tab']",
                                  testing::chordsOf({{48, InputEventFlags::alternate | InputEventFlags::shift}})},
                                 {wm + "unmaximize", std::nullopt, "['<Alt>F5']", testing::chordsOf({{125, InputEventFlags::command}})},
                                 {mutter + "toggle-tiled-left", std::nullopt, "[]", testing::chordsOf({{123, InputEventFlags::command}})},
                                 {mutter + "toggle-tiled-right", std::nullopt, "[]", testing::chordsOf({{124, InputEventFlags::command}})},
                             }));
}

TEST_F(GSettingsKeyBindingsTest, AUsersOwnBindingIsFoundWithItsValue)
{
    // The key file names a group by the schema's path, with slashes instead of dots. Moving
    // switch-applications to Super+Tab takes away its default Alt+Tab, so switch-windows remains
    // as the one match.
    writeKeyFile("[org/gnome/desktop/wm/keybindings]\nswitch-windows=['<Alt>Tab', '<Super>w']\n"
                 "switch-applications=['<Super>Tab']\n");
    auto settings = gnome();
    KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    const auto found = settings.settingsBinding(altTab);
    ASSERT_TRUE(found.ok());
    // The second and third values are what the user has now and what is left without Alt+Tab; the
    // user's Super+W must survive.
    EXPECT_EQ(found.value(), (std::vector<WindowManagerKeySetting>{
                                 {"gsettings:org.gnome.desktop.wm.keybindings/switch-windows",
                                  "['<Alt>Tab', '<Super>w']", "['<Super>w']", altTab}}));
}

TEST_F(GSettingsKeyBindingsTest, ASettingSetAsideReadsBackAndGoesBackToTheDefault)
{
    auto settings = gnome();
    const std::string place = "gsettings:org.gnome.desktop.wm.keybindings/switch-applications";
    ASSERT_TRUE(settings.setValue(place, "['<Super>Tab']").ok());
    EXPECT_EQ(settings.value(place).value(), "['<Super>Tab']");
    EXPECT_NE(keyFileText().find("switch-applications=['<Super>Tab']"), std::string::npos) << keyFileText();
    // Mutter no longer binds Alt+Tab.
    KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    // Asked of the same object, so a change must be visible to the next search without building
    // the settings anew.
    EXPECT_TRUE(settings.settingsBinding(altTab).value().empty());

    // Passing no value removes the user's entry instead of writing the default out, and the
    // default Alt+Tab counts again: the last search finds one setting.
    ASSERT_TRUE(settings.setValue(place, std::nullopt).ok());
    EXPECT_EQ(settings.value(place).value(), std::nullopt);
    // The equals sign keeps the search from matching switch-applications-backward.
    EXPECT_EQ(keyFileText().find("switch-applications="), std::string::npos) << keyFileText();
    EXPECT_EQ(settings.settingsBinding(altTab).value().size(), 1u);
}

// The launcher on Super alone and the clipboard on Super+V: Mutter's
// overview key and GNOME Shell's notification list give them up; the
// list keeps Super+M.
TEST_F(GSettingsKeyBindingsTest, TheOverlayKeyAndTheShellsSuperVAreFoundAndSetAside)
{
    // The overlay key holds one key name, not a list, so its value is a plain quoted string and
    // the value that sets it aside is an empty one.
    writeKeyFile("[org/gnome/mutter]\noverlay-key='Super_R'\n");
    auto settings = gnome();
    KeyChordSet ours;
    // A modifier pressed alone is asked for by its own key code with no flags. Of 55 and 54, the
    // user's Super_R matches 54 alone, so the result names that chord and not the other.
    ours.add(55, 0);
    ours.add(54, 0);
    ours.add(9, InputEventFlags::command);
    const auto found = settings.settingsBinding(ours);
    ASSERT_TRUE(found.ok()) << found.error().message;
    EXPECT_EQ(found.value(), (std::vector<WindowManagerKeySetting>{
                                 {"gsettings:org.gnome.mutter/overlay-key", "'Super_R'", "''", testing::chordsOf({{54, 0}})},
                                 {"gsettings:org.gnome.shell.keybindings/toggle-message-tray", std::nullopt,
                                  "['<Super>m']", testing::chordsOf({{9, InputEventFlags::command}})},
                             }));

    const std::string overlay = "gsettings:org.gnome.mutter/overlay-key";
    ASSERT_TRUE(settings.setValue(overlay, "''").ok());
    EXPECT_EQ(settings.value(overlay).value(), "''");
    // The one left is the notification list's Super+V, which has not been set aside.
    EXPECT_TRUE(settings.settingsBinding(ours).value().size() == 1u) << "the overview opens on nothing now";
    ASSERT_TRUE(settings.setValue(overlay, "'Super_R'").ok());
    EXPECT_NE(keyFileText().find("overlay-key='Super_R'"), std::string::npos) << keyFileText();
    // Nothing of it without the Super keys asked about.
    EXPECT_TRUE(settings.settingsBinding(testing::switcherAndSnapKeys()).value().size() == 7u);
}

TEST_F(GSettingsKeyBindingsTest, PlacesOutsideGnomesShortcutsAndValuesThatAreNoListAreRefused)
{
    auto settings = gnome();
    // Reading is refused for a schema outside the shortcuts and for unknown keys in schemas that
    // are otherwise accepted.
    EXPECT_FALSE(settings.value("gsettings:org.gnome.desktop.interface/color-scheme").ok());
    EXPECT_FALSE(settings.value("gsettings:org.gnome.desktop.wm.keybindings/no-such-key").ok());
    EXPECT_FALSE(settings.value("gsettings:org.gnome.mutter/no-such-key").ok());
    // The close key takes a list, so a bare string is refused although it names a valid chord. The
    // last check is the reverse: a list offered to the overlay key, which takes a string.
    const auto refused = settings.setValue("gsettings:org.gnome.desktop.wm.keybindings/close", "'<Alt>F4'");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, SystemSettingError::Kind::refused);
    EXPECT_FALSE(settings.setValue("gsettings:org.gnome.mutter/overlay-key", "['Super_L']").ok());
}

TEST_F(GSettingsKeyBindingsTest, WithoutGnomesSchemasItsShortcutsAreNotAvailable)
{
    // The folder exists but is empty, so it is the schemas that are missing and not the path.
    std::filesystem::create_directories(home_.root() / "none");
    auto settings = gnome(home_.root() / "none");
    const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
    ASSERT_FALSE(found.ok());
    // A desktop without these shortcuts is told apart from a change that was refused, which has a
    // kind of its own.
    EXPECT_EQ(found.error().kind, SystemSettingError::Kind::notAvailable);
}

} // namespace
} // namespace platform
