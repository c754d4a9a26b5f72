// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerKeysTestSupport.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/WindowManagerKeys/linux/OpenboxKeyBindings.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace platform {

// How GoogleTest shows a change when a comparison fails.
inline void PrintTo(const OpenboxChange& change, std::ostream* out)
{
    *out << "{put back";
    forEachChord(change.putBack, [&](std::uint16_t keyCode, std::uint64_t flags) { *out << " " << keyCode << "/" << flags; });
    *out << ", others";
    forEachChord(change.others, [&](std::uint16_t keyCode, std::uint64_t flags) { *out << " " << keyCode << "/" << flags; });
    *out << "}";
}

namespace {

namespace fs = std::filesystem;

// Like the keyboard section openbox installs as its system configuration.
const char* const stockConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc" xmlns:xi="http://www.w3.org/2001/XInclude">
  <!-- the user's own comment -->
  <keyboard>
    <chainQuitKey>C-g</chainQuitKey>
    <keybind key="C-A-Left">
      <action name="GoToDesktop"><to>left</to><wrap>no</wrap></action>
    </keybind>
    <keybind key="A-F4">
      <action name="Close"/>
    </keybind>
    <keybind key="A-Tab">
      <action name="NextWindow">
        <finalactions><action name="Focus"/><action name="Raise"/></finalactions>
      </action>
    </keybind>
    <keybind key="A-S-Tab">
      <action name="PreviousWindow"/>
    </keybind>
    <keybind key="W-Left">
      <action name="UnmaximizeFull"/>
    </keybind>
  </keyboard>
</openbox_config>
)";

// Each test gets a temporary home with the stock file as the system's configuration. No openbox
// runs: the reload is replaced by a callback that records what it was asked for in changes_, so
// tests can check both the files and the reload requests.
class OpenboxKeyBindingsTest : public ::testing::Test {
protected:
    OpenboxKeyBindingsTest()
    {
        // Points the search for system configuration into the temporary root, so that the
        // machine's own openbox files play no part. It has to be set before a test reads any
        // settings.
        home_.setVariable("XDG_CONFIG_DIRS", (home_.root() / "system").string());
        fs::create_directories(home_.root() / "system" / "openbox");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(systemFile()) << stockConfiguration;
    }

    OpenboxKeyBindings openbox(std::optional<fs::path> startedWith)
    {
        // The path is captured by value because the callback outlives this call. The other
        // callback captures the fixture, so the returned object must not be used after the test
        // ends.
        return OpenboxKeyBindings({[startedWith] { return startedWith; },
                                   [this](const OpenboxChange& change) {
                                       changes_.push_back(change);
                                       return OpenboxReload::Outcome::takenUp;
                                   },
                                   std::make_shared<LinuxFileManager>()});
    }

    fs::path systemFile() const { return home_.root() / "system" / "openbox" / "rc.xml"; }
    fs::path userFile() const { return home_.home() / ".config" / "openbox" / "rc.xml"; }

    testing::TemporaryHome home_;
    // What openbox was told to read again, in order.
    std::vector<OpenboxChange> changes_;
};

TEST_F(OpenboxKeyBindingsTest, SetsAsideTheKeybindsOfTheChordsAndPutsThemBackAsTheyWere)
{
    // LXDE starts openbox with a file of its own.
    const fs::path file = home_.home() / ".config" / "openbox" / "lxde-rc.xml";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << stockConfiguration;
    auto settings = openbox(file);

    // Of the five stock keybinds, three match the keys asked for; C-A-Left and A-F4 do not and
    // must not be listed. The results come in file order.
    const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
    ASSERT_TRUE(found.ok()) << found.error().message;
    ASSERT_EQ(found.value().size(), 3u);
    // A place is "openbox:", the file's path, "#" and the key text as the file spells it, so
    // A-S-Tab is not rewritten in another modifier order.
    const std::string place = "openbox:" + file.string() + "#A-Tab";
    EXPECT_EQ(found.value()[0].place, place);
    EXPECT_EQ(found.value()[1].place, "openbox:" + file.string() + "#A-S-Tab");
    EXPECT_EQ(found.value()[2].place, "openbox:" + file.string() + "#W-Left");
    // The value is the keybind's own XML, actions included, which is what allows it to be restored
    // later.
    const std::optional<std::string> original = found.value()[0].value;
    ASSERT_TRUE(original.has_value());
    EXPECT_NE(original->find("NextWindow"), std::string::npos) << *original;
    // A keybind here has a single chord, so nothing is left of it once that chord is taken.
    // Passing this nullopt to setValue removes the keybind.
    EXPECT_EQ(found.value()[0].withoutChords, std::nullopt);

    ASSERT_TRUE(settings.setValue(place, std::nullopt).ok());
    // openbox reads its file again, after which it no longer holds Alt+Tab
    // but still every other chord of the file.
    OpenboxChange withoutAltTab;
    // The four chords that remain, in file order: C-A-Left, A-F4, A-S-Tab and W-Left. The putBack
    // set stays empty because this change only removes.
    withoutAltTab.others.add(123, InputEventFlags::control | InputEventFlags::alternate);
    withoutAltTab.others.add(118, InputEventFlags::alternate);
    withoutAltTab.others.add(48, InputEventFlags::alternate | InputEventFlags::shift);
    withoutAltTab.others.add(123, InputEventFlags::command);
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0], withoutAltTab);
    EXPECT_EQ(settings.value(place).value(), std::nullopt);
    // The text itself is checked too: an edit must keep the neighbouring keybinds, the other
    // elements and the XML comments.
    const std::string aside = testing::fileText(file);
    EXPECT_EQ(aside.find("\"A-Tab\""), std::string::npos) << aside;
    for (const char* kept : {"\"A-S-Tab\"", "\"A-F4\"", "\"C-A-Left\"", "the user's own comment", "<chainQuitKey>"})
        EXPECT_NE(aside.find(kept), std::string::npos) << kept << "\n" << aside;

    ASSERT_TRUE(settings.setValue(place, original).ok());
    // The restored chord appears in putBack alone. The others are the same four as before, so the
    // two sets do not overlap.
    OpenboxChange back = withoutAltTab;
    back.putBack.add(48, InputEventFlags::alternate);
    ASSERT_EQ(changes_.size(), 2u);
    EXPECT_EQ(changes_[1], back);
    EXPECT_EQ(settings.value(place).value(), original);
    EXPECT_EQ(settings.settingsBinding(testing::switcherAndSnapKeys()).value().size(), 3u);
}

// Each change has openbox read its whole file again: several changes made
// together cost one reading, after which it is to hold every chord put back
// and every other one of the file.
TEST_F(OpenboxKeyBindingsTest, ChangesMadeTogetherHaveOpenboxReadItsFileOnce)
{
    auto settings = openbox(std::nullopt);
    const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
    ASSERT_TRUE(found.ok()) << found.error().message;
    ASSERT_EQ(found.value().size(), 3u);
    // Both lists are built before anything changes, since the original values can no longer be
    // read from the file once the keybinds are set aside.
    std::vector<WindowManagerKeyChange> aside;
    std::vector<WindowManagerKeyChange> back;
    for (const WindowManagerKeySetting& setting : found.value()) {
        aside.push_back({setting.place, setting.withoutChords});
        back.push_back({setting.place, setting.value});
    }
    // What the stock file still binds without the three found keybinds: C-A-Left and A-F4.
    const KeyChordSet others = testing::chordsOf(
        {{123, InputEventFlags::control | InputEventFlags::alternate}, {118, InputEventFlags::alternate}});

    for (const SystemSettingOutcome& outcome : settings.setValues(aside))
        EXPECT_TRUE(outcome.ok()) << outcome.error().message;
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0], (OpenboxChange{{}, others}));
    EXPECT_TRUE(settings.settingsBinding(testing::switcherAndSnapKeys()).value().empty());

    // One value that is no XML of openbox's is refused alone.
    back.push_back({"openbox:" + userFile().string() + "#W-Right", "<keybind key=\"W-Right\">"});
    // Outcomes follow the order of the changes, so the malformed fourth entry fails at index 3
    // while the first three are still written.
    const auto outcomes = settings.setValues(back);
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes[0].ok() && outcomes[1].ok() && outcomes[2].ok());
    EXPECT_FALSE(outcomes[3].ok());
    ASSERT_EQ(changes_.size(), 2u);
    // Three chords and not four: the refused W-Right must not be waited for, as the file never
    // comes to bind it.
    const KeyChordSet putBack = testing::chordsOf({{48, InputEventFlags::alternate},
                                                   {48, InputEventFlags::alternate | InputEventFlags::shift},
                                                   {123, InputEventFlags::command}});
    EXPECT_EQ(changes_[1], (OpenboxChange{putBack, others}));
    for (const WindowManagerKeySetting& setting : found.value())
        EXPECT_EQ(settings.value(setting.place).value(), setting.value) << setting.place;
}

TEST_F(OpenboxKeyBindingsTest, TheSystemsFileStaysAsItIsAndTheUsersOwnStartsFromIt)
{
    // Started without a file, or with one openbox cannot find by its
    // relative name: openbox reads the system's.
    for (const auto& startedWith : {std::optional<fs::path>(), std::optional<fs::path>("rc.xml")}) {
        // The first round creates the user's file. Without removing it, the second round would
        // read that copy, where A-Tab is already gone, and not the system's file.
        fs::remove_all(userFile().parent_path());
        auto settings = openbox(startedWith);
        const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
        ASSERT_TRUE(found.ok()) << found.error().message;
        ASSERT_FALSE(found.value().empty());
        // The place already names the user's file although it does not exist yet, because that is
        // where a change will be written.
        const std::string place = found.value()[0].place;
        EXPECT_EQ(place, "openbox:" + userFile().string() + "#A-Tab");
        EXPECT_TRUE(settings.value(place).value().has_value()) << "read from the system's file";

        ASSERT_TRUE(settings.setValue(place, std::nullopt).ok());
        EXPECT_EQ(testing::fileText(systemFile()), stockConfiguration);
        // A-F4 was never touched, so finding it here shows that the user's file starts as a copy
        // of the whole system file and not just of the changed part.
        const std::string own = testing::fileText(userFile());
        EXPECT_EQ(own.find("\"A-Tab\""), std::string::npos);
        EXPECT_NE(own.find("\"A-F4\""), std::string::npos);
    }
}

// openbox names its file in a root-window property any program on the
// display can set: a file outside the user's configuration folder is never
// the one changed.
TEST_F(OpenboxKeyBindingsTest, AFileNamedOutsideTheUsersConfigurationFolderIsLeftAlone)
{
    const fs::path elsewhere = home_.root() / "elsewhere" / "rc.xml";
    fs::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere) << stockConfiguration;
    // The second path begins with the user's .config folder but climbs out of it through "..", so
    // comparing the beginning of the text would wrongly accept it.
    for (const fs::path& named : {elsewhere, home_.home() / ".config" / ".." / ".." / "elsewhere" / "rc.xml"}) {
        SCOPED_TRACE(named.string());
        fs::remove_all(userFile().parent_path());
        changes_.clear();
        auto settings = openbox(named);
        const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
        ASSERT_TRUE(found.ok()) << found.error().message;
        ASSERT_FALSE(found.value().empty());
        EXPECT_EQ(found.value()[0].place, "openbox:" + userFile().string() + "#A-Tab");
        // The change still succeeds, in the user's file, even though openbox is not asked to
        // reload.
        ASSERT_TRUE(settings.setValue(found.value()[0].place, std::nullopt).ok());
        EXPECT_EQ(testing::fileText(elsewhere), stockConfiguration);
        // It would never hold what the user's file says: not waited for.
        EXPECT_TRUE(changes_.empty());
    }
}

TEST_F(OpenboxKeyBindingsTest, AFileThatIsALinkStaysOneAndKeepsItsPermissions)
{
    // The user keeps rc.xml among their dotfiles and links it in place.
    const fs::path dotfile = home_.root() / "dotfiles" / "openbox-rc.xml";
    fs::create_directories(dotfile.parent_path());
    std::ofstream(dotfile) << stockConfiguration;
    // Narrower than the permissions a new file usually gets, so a replacement made without copying
    // them would show up below.
    fs::permissions(dotfile, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(userFile().parent_path());
    fs::create_symlink(dotfile, userFile());
    auto settings = openbox(std::nullopt);
    // The place is written by hand and nothing is looked up first: setValue needs only the place.
    const std::string place = "openbox:" + userFile().string() + "#A-Tab";

    ASSERT_TRUE(settings.setValue(place, std::nullopt).ok());
    // Renaming a new file over the link would leave a regular file here and the dotfile unchanged.
    // This check and the next one together rule that out.
    EXPECT_TRUE(fs::is_symlink(userFile()));
    EXPECT_EQ(testing::fileText(dotfile).find("\"A-Tab\""), std::string::npos);
    EXPECT_EQ(fs::status(dotfile).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(settings.value(place).value(), std::nullopt);
}

TEST_F(OpenboxKeyBindingsTest, AFileThatIsNoConfigurationIsLeftAlone)
{
    const fs::path file = home_.home() / ".config" / "broken.xml";
    fs::create_directories(file.parent_path());
    // The elements are never closed, so this is not well-formed XML.
    std::ofstream(file) << "<openbox_config><keyboard>";
    auto settings = openbox(file);
    const auto found = settings.settingsBinding(testing::switcherAndSnapKeys());
    // An unreadable file is an error and not an empty list, which would look like a file that
    // binds none of the keys.
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().kind, SystemSettingError::Kind::refused);
    // The write is refused as well, so the user's text stays exactly as it was, and with nothing
    // written no reload is requested.
    EXPECT_FALSE(settings.setValue("openbox:" + file.string() + "#A-Tab", std::nullopt).ok());
    EXPECT_EQ(testing::fileText(file), "<openbox_config><keyboard>");
    EXPECT_TRUE(changes_.empty());
}

} // namespace
} // namespace platform
