// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Launch/linux/AutostartEntries.h"
#include "Platform/Launch/linux/AgentDescriptions.h"
#include "Platform/Launch/linux/SystemdLaunchControl.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// Checks the text that the launchers hand to systemd and to the desktop, and how it is read back:
// quoted command lines, unit files, autostart entries and log excerpts. The quoting, unit and log
// tests work on strings alone. The entry tests write to the autostart folder of a temporary home,
// where a login item is registered, read, judged enabled or not, and removed through the same
// entries object.
struct QuotingRow {
    std::string argument;
    std::string desktopEntry;
    std::string systemd;
};

class Quoting : public ::testing::TestWithParam<QuotingRow> {};

// A program path reaches the session's and the service manager's command
// lines as one literal word, whatever it holds.
TEST_P(Quoting, KeepsThePathOneLiteralWord)
{
    const auto& row = GetParam();
    EXPECT_EQ(desktopEntryExecArgument(row.argument), row.desktopEntry);
    EXPECT_EQ(SystemdLaunchControl::execArgument(row.argument), row.systemd);
}

// A desktop entry needs two layers: the quoting puts one backslash before a quote, dollar sign,
// backtick or backslash, and the entry's string rules then double each backslash. So a quote ends
// up behind two backslashes, and one backslash becomes four. The systemd form has a single layer
// of backslashes and doubles the dollar sign instead. Both double the percent sign, which
// otherwise starts a field code or specifier.
INSTANTIATE_TEST_SUITE_P(Launch, Quoting,
                         ::testing::Values(QuotingRow{"/opt/t.d/x", R"("/opt/t.d/x")", R"("/opt/t.d/x")"},
                                           QuotingRow{"/my apps/x", R"("/my apps/x")", R"("/my apps/x")"},
                                           QuotingRow{"/a\"b", R"("/a\\"b")", R"("/a\"b")"},
                                           QuotingRow{"/a\\b", R"("/a\\\\b")", R"("/a\\b")"},
                                           QuotingRow{"/$HOME/`id`", R"("/\\$HOME/\\`id\\`")", R"("/$$HOME/`id`")"},
                                           QuotingRow{"/100%/x", R"("/100%%/x")", R"("/100%%/x")"}));

LaunchAgentDescription inputAgent()
{
    return {"com.caldremon.tervalin.input-agent.service", "com.caldremon.tervalin.input-agent",
            "/opt/tervalin/libexec/tervalin/TervalinInputAgent", "com.caldremon.tervalin.input-agent.xpc"};
}

// Started once the graphical session is up (and with it DISPLAY), stopped
// with it, and started again when it fails (before DISPLAY is there, say),
// but not more than five times a minute, and never again after it said
// that it cannot work in this session (status 69: Wayland, no display).
TEST(LaunchText, UnitStartsTheProgramWithTheGraphicalSession)
{
    const std::string unit = SystemdLaunchControl::unitText(inputAgent());
    // The line breaks at both ends make this match a whole line and not part of a longer one.
    EXPECT_NE(unit.find("\nExecStart=\"" + inputAgent().program.string() + "\"\n"), std::string::npos) << unit;
    EXPECT_TRUE(SystemdLaunchControl::unitStartsProgram(unit, inputAgent().program));
    // The folder is the beginning of the program's path, so a comparison by prefix would wrongly
    // accept it.
    EXPECT_FALSE(SystemdLaunchControl::unitStartsProgram(unit, "/opt/tervalin/libexec/tervalin"));
    // These lines work together. A program that fails at once is started at about 0, 5, 10, 15 and
    // 20 seconds, and the next start at 25 is refused because five already fall within the 60
    // seconds.
    for (const char* line :
         {"\n[Unit]\n", "\nDocumentation=man:tervalin(1)\n", "\nPartOf=graphical-session.target\n",
          "\nAfter=graphical-session.target\n", "\nStartLimitIntervalSec=60\n", "\nStartLimitBurst=5\n",
          "\n[Service]\n", "\nType=exec\n", "\nRestart=on-failure\n", "\nRestartSec=5\n",
          "\nRestartPreventExitStatus=69\n", "\n[Install]\n", "\nWantedBy=graphical-session.target\n"})
        EXPECT_NE(unit.find(line), std::string::npos) << line << unit;
    EXPECT_LT(unit.find("StartLimitBurst="), unit.find("[Service]")) << "a [Unit] setting";
    EXPECT_TRUE(unit.starts_with(SystemdLaunchControl::generatedMarker)) << unit;
    EXPECT_EQ(SystemdLaunchControl::unitName("com.caldremon.tervalin.input-agent"),
              "com.caldremon.tervalin.input-agent.service");
}

TEST(LaunchText, APathThatWouldAddLinesIsRefused)
{
    LaunchAgentDescription agent = inputAgent();
    // The text after the line break would become a setting of its own. Quoting doesn't prevent
    // that, so both writers must throw.
    agent.program = "/opt/x\nExecStartPre=/bin/rm";
    EXPECT_THROW(SystemdLaunchControl::unitText(agent), LaunchError);
    EXPECT_THROW(autostartEntryText(agent), LaunchError);
}

TEST(LaunchText, AutostartEntryRunsTheProgramWithoutShowingItself)
{
    // The temporary home has to exist before the default folder is asked for, as that folder is
    // expected inside it.
    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    AutostartEntries entries(AutostartEntries::defaultFolder(*files), files);
    EXPECT_EQ(entries.entryPath("com.x"), home.home() / ".config" / "autostart" / "com.x.desktop");
    // Removing an entry that isn't there returns false and doesn't throw, unlike unregistering a
    // login item.
    EXPECT_FALSE(entries.remove("com.x"));

    entries.write("com.x", autostartEntryText(inputAgent()));
    const auto text = entries.read("com.x");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("[Desktop Entry]\nType=Application\n")) << *text;
    EXPECT_NE(text->find("\nExec=\"" + inputAgent().program.string() + "\"\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nNoDisplay=true\n"), std::string::npos);
    EXPECT_TRUE(entries.remove("com.x"));
    EXPECT_FALSE(entries.exists("com.x"));
}

// The units the package installs are, byte for byte, the ones this
// launcher writes for the agents' programs in the installed program folder.
TEST(LaunchText, ThePackagedUnitsAreTheOnesTheLauncherWritesForTheInstalledPrograms)
{
    // The folder and the place of the packaged units are set by the build. A change to the unit
    // text must also be made in the packaged files, or this test fails.
    const std::filesystem::path folder = TERVALIN_INSTALLED_PROGRAM_FOLDER;
    const std::vector<std::pair<std::string, std::string>> agents{
        {"com.caldremon.tervalin.input-agent", "TervalinInputAgent"},
        {"com.caldremon.tervalin.window-agent", "TervalinWindowAgent"}};
    for (const auto& [label, program] : agents) {
        // Binary mode keeps the comparison exact to the byte.
        std::ifstream file(std::filesystem::path(TERVALIN_PACKAGED_UNIT_DIR) / SystemdLaunchControl::unitName(label),
                           std::ios::binary);
        std::stringstream packaged;
        packaged << file.rdbuf();
        // A unit that can't be opened reads as empty, so it is reported here by its label and not
        // as a long difference in text.
        ASSERT_FALSE(packaged.str().empty()) << label;
        const LaunchAgentDescription installed{label + ".service", label, folder / program, label + ".xpc"};
        EXPECT_EQ(packaged.str(), SystemdLaunchControl::unitText(installed)) << label;
    }
}

// The application's login item: its program and arguments, under its name
// and icon, and written only when it changes.
TEST(LaunchText, ALoginItemStartsItsProgramAtLogin)
{
    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    AutostartEntries entries(AutostartEntries::defaultFolder(*files), files);
    // Unregistering what was never registered is an error.
    EXPECT_THROW(unregisterLoginItem(entries, "com.caldremon.tervalin"), LaunchError);

    registerLoginItem(entries, "com.caldremon.tervalin", "Tervalin", "/usr/bin/tervalin", {"--background"});
    const auto text = entries.read("com.caldremon.tervalin");
    ASSERT_TRUE(text.has_value());
    // The whole text is compared, so the order of the keys counts too. The program and each
    // argument are quoted separately, which keeps an argument with spaces in one piece.
    EXPECT_EQ(*text, "[Desktop Entry]\nType=Application\nName=Tervalin\nExec=\"/usr/bin/tervalin\" \"--background\"\n"
                     "Icon=com.caldremon.tervalin\nTerminal=false\nX-GNOME-Autostart-enabled=true\n"
                     "X-Tervalin-Label=com.caldremon.tervalin\n");
    EXPECT_TRUE(entries.isEnabled("com.caldremon.tervalin"));
    const auto written = std::filesystem::last_write_time(entries.entryPath("com.caldremon.tervalin"));
    // The file is dated back an hour so that a rewrite would show. Two writes in quick succession
    // could otherwise carry the same time.
    std::filesystem::last_write_time(entries.entryPath("com.caldremon.tervalin"),
                                     written - std::chrono::hours(1));
    // The same values again must leave the file untouched, including its time.
    registerLoginItem(entries, "com.caldremon.tervalin", "Tervalin", "/usr/bin/tervalin", {"--background"});
    EXPECT_EQ(std::filesystem::last_write_time(entries.entryPath("com.caldremon.tervalin")),
              written - std::chrono::hours(1));

    // A line break is refused in the program as well as in an argument. The unregistering that
    // follows succeeds, so the refused calls have left the earlier entry in place.
    EXPECT_THROW(registerLoginItem(entries, "com.caldremon.tervalin", "Tervalin", "/x\nExec=rm", {}), LaunchError);
    EXPECT_THROW(registerLoginItem(entries, "com.caldremon.tervalin", "Tervalin", "/usr/bin/tervalin", {"a\nExec=rm"}),
                 LaunchError);
    unregisterLoginItem(entries, "com.caldremon.tervalin");
    EXPECT_FALSE(entries.exists("com.caldremon.tervalin"));
    EXPECT_FALSE(entries.isEnabled("com.caldremon.tervalin"));
}

// An entry the user turned off in the desktop's settings for startup
// programs is there but not started; turning it on again writes it anew.
TEST(LaunchText, AnEntryTheUserTurnedOffIsNotEnabledUntilRegisteredAgain)
{
    const std::string start = "[Desktop Entry]\nType=Application\nName=Tervalin\nExec=tervalin\n";
    struct Row {
        std::string text;
        bool enabled;
    };
    // Only keys in the [Desktop Entry] group count: Hidden under an action group or behind a
    // comment sign changes nothing, and the last row is off because of its second group. Spaces
    // around the equals sign, a capital letter in the value and a carriage return are tolerated,
    // and 0 counts as off for the KDE key. The Delay key shows that a similar name with the value
    // false is no switch.
    for (const Row& row : std::vector<Row>{
             {start, true},
             {start + "Hidden=true\n", false},
             {start + "Hidden = True\r\n", false},
             {start + "Hidden=false\n", true},
             {start + "X-GNOME-Autostart-enabled=false\n", false},
             {start + "X-GNOME-Autostart-enabled=true\n", true},
             {start + "X-MATE-Autostart-enabled=false\n", false},
             {start + "X-KDE-autostart-enabled=0\n", false},
             {start + "X-GNOME-Autostart-Delay=false\n", true},
             {start + "# Hidden=true\n", true},
             {start + "[Desktop Action quiet]\nHidden=true\n", true},
             {"[Desktop Action quiet]\nHidden=true\n[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
         })
        EXPECT_EQ(autostartEntryEnabled(row.text), row.enabled) << row.text;

    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    AutostartEntries entries(AutostartEntries::defaultFolder(*files), files);
    entries.write("com.caldremon.tervalin", start + "Hidden=true\n");
    EXPECT_TRUE(entries.exists("com.caldremon.tervalin"));
    EXPECT_FALSE(entries.isEnabled("com.caldremon.tervalin"));
    // The stored text differs from the wanted one, so the entry is replaced as a whole. That also
    // drops the Hidden line, where adding a key to the old text would have left the entry turned
    // off.
    registerLoginItem(entries, "com.caldremon.tervalin", "Tervalin", "/usr/bin/tervalin", {});
    EXPECT_TRUE(entries.isEnabled("com.caldremon.tervalin"));
    EXPECT_EQ(entries.read("com.caldremon.tervalin")->find("Hidden"), std::string::npos);
}

// An entry the user keeps among their dotfiles and links in place stays a
// link, and the file it names keeps its permissions.
TEST(LaunchText, AnEntryThatIsALinkStaysOne)
{
    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    AutostartEntries entries(AutostartEntries::defaultFolder(*files), files);
    // The target lies outside the autostart folder, so the link and the file can be checked apart.
    const std::filesystem::path dotfile = home.root() / "dotfiles" / "tervalin.desktop";
    std::filesystem::create_directories(dotfile.parent_path());
    std::ofstream(dotfile) << "[Desktop Entry]\nType=Application\nExec=old\n";
    // Only the owner may read and write. A newly created file usually gets wider permissions, so
    // replacing this one would show.
    std::filesystem::permissions(dotfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The folder must exist before a link can be placed in it, since nothing has been registered
    // yet.
    std::filesystem::create_directories(AutostartEntries::defaultFolder(*files));
    std::filesystem::create_symlink(dotfile, entries.entryPath("com.caldremon.tervalin"));

    // Writing a new file and renaming it over the entry's path would replace the link itself, so
    // the write has to reach the file the link names.
    registerLoginItem(entries, "com.caldremon.tervalin", "Tervalin", "/usr/bin/tervalin", {});
    EXPECT_TRUE(std::filesystem::is_symlink(entries.entryPath("com.caldremon.tervalin")));
    // The file is read by its own path and not through the link, which proves that the new text
    // arrived there.
    std::ifstream in(dotfile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Exec=\"/usr/bin/tervalin\""), std::string::npos) << text.str();
    // The mask drops the set-id and sticky bits, leaving the read, write and execute bits for
    // comparison.
    EXPECT_EQ(std::filesystem::status(dotfile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(LaunchText, OutputSinceAMomentKeepsStampedLinesFromThenWithTheirContinuations)
{
    const WallTime since = *parseISO8601UTC("2026-03-03T14:05:09Z");
    // A line without a stamp belongs to the stamped line before it, so "continued before" goes out
    // with its line and "continued at" stays.
    const std::string text = "2026-03-03T14:05:08.999Z notice [a:b] before\n"
                             "continued before\n"
                             "2026-03-03T14:05:09.000Z notice [a:b] at\n"
                             "continued at\n"
                             "\n"
                             "2026-03-03T15:00:00.000Z error [a:b] later";
    // The limit is inclusive: the line stamped 14:05:09.000 is kept and the one a millisecond
    // earlier is not. The blank line is dropped, and the last line gains the line break it lacked.
    EXPECT_EQ(outputLinesSince(text, since), "2026-03-03T14:05:09.000Z notice [a:b] at\n"
                                             "continued at\n"
                                             "2026-03-03T15:00:00.000Z error [a:b] later\n");
}

} // namespace
} // namespace platform
