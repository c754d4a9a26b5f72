// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopSettingsPanes.h"
#include "Platform/Desktop/linux/GlibcLocaleCalendar.h"
#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Desktop/sim/SimSettingsPanes.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// A PATH of one folder holding fake settings programs.
class FakePrograms {
public:
    // mkdtemp writes the folder's final name over the X characters, so the pattern has to be a
    // writable array and not a string literal.
    explicit FakePrograms(const std::vector<const char*>& names)
    {
        char pattern[] = "/tmp/tervalin-panes-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        for (const char* name : names) {
            std::ofstream(directory_ / name) << "#!/bin/sh\n";
            // A file made by a stream has no execute permission; without this line the search for
            // an executable would not count it as a program.
            std::filesystem::permissions(directory_ / name, std::filesystem::perms::owner_all);
        }
    }
    ~FakePrograms() { std::filesystem::remove_all(directory_); }
    std::string path() const { return directory_.string(); }

private:
    std::filesystem::path directory_;
};

// One desktop with its installed programs, and what opening a pane there should start. An empty
// program means the pane must be refused, and the panel is then not looked at.
struct PaneCase {
    const char* desktop;
    std::vector<const char*> installed;
    SettingsPane pane;
    const char* program; // empty: not available
    const char* panel;
};

class DesktopSettingsPanesTest : public ::testing::TestWithParam<PaneCase> {};

TEST_P(DesktopSettingsPanesTest, StartsTheDesktopsSettingsProgramAtTheMatchingPanel)
{
    const PaneCase& c = GetParam();
    FakePrograms programs(c.installed);
    std::vector<ProcessSpec> started;
    ScopedLogCapture quiet;
    // The launcher only records what it is handed, so no settings program runs. The search path is
    // the fake folder alone, which keeps the machine's own programs out of the result.
    DesktopSettingsPanes panes({c.desktop, programs.path()}, [&](ProcessSpec spec) { started.push_back(spec); });

    const DesktopOpenResult result = panes.openPane(c.pane);
    if (std::string(c.program).empty()) {
        EXPECT_FALSE(result.opened);
        EXPECT_EQ(result.failure,
                  std::string(DesktopSettingsPanes::paneName(c.pane)) + " settings are not available on this desktop.");
        // A refusal must happen before the launcher is reached, not merely be reported after it.
        EXPECT_TRUE(started.empty());
        return;
    }
    EXPECT_TRUE(result.opened);
    // This has to stop the test on failure, since the lines below read the first element.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].executable, std::filesystem::path(programs.path()) / c.program);
    EXPECT_EQ(started[0].arguments, (std::vector<std::string>{c.panel}));
}

// The desktop's name chooses the family of programs, and what is installed then decides within it.
// With both KDE programs present, "systemsettings" wins over "systemsettings5"; under XFCE or an
// empty name even an installed gnome-control-center is not used.
INSTANTIATE_TEST_SUITE_P(
    Panes, DesktopSettingsPanesTest,
    ::testing::Values(PaneCase{"ubuntu:GNOME", {"gnome-control-center"}, SettingsPane::bluetooth,
                               "gnome-control-center", "bluetooth"},
                      PaneCase{"GNOME", {"gnome-control-center"}, SettingsPane::focus, "gnome-control-center",
                               "notifications"},
                      PaneCase{"KDE", {"systemsettings5"}, SettingsPane::sound, "systemsettings5", "kcm_pulseaudio"},
                      PaneCase{"KDE", {"systemsettings", "systemsettings5"}, SettingsPane::display, "systemsettings",
                               "kcm_kscreen"},
                      PaneCase{"GNOME", {"gnome-control-center"}, SettingsPane::accessibilityDisplay,
                               "gnome-control-center", "universal-access"},
                      PaneCase{"KDE", {"systemsettings"}, SettingsPane::accessibilityDisplay, "systemsettings",
                               "kcm_access"},
                      PaneCase{"GNOME", {}, SettingsPane::display, "", ""},
                      PaneCase{"XFCE", {"gnome-control-center"}, SettingsPane::sound, "", ""},
                      PaneCase{"", {"gnome-control-center"}, SettingsPane::bluetooth, "", ""}),
    [](const ::testing::TestParamInfo<PaneCase>& tested) {
        // GoogleTest wants unique names without punctuation. The index keeps two cases with the
        // same desktop and pane apart, and the colon and spaces are taken out afterwards, so
        // "ubuntu:GNOME" begins its name as "ubuntuGNOME".
        std::string name = std::string(tested.param.desktop) + "_" +
                           std::string(DesktopSettingsPanes::paneName(tested.param.pane)) + "_" +
                           std::to_string(tested.index);
        std::erase_if(name, [](char c) { return c == ':' || c == ' '; });
        return name;
    });

// The result runs from 1 for Sunday to 7 for Saturday. The second argument counts from the
// locale's start day, itself as 1.
TEST(GlibcLocaleCalendarTest, TheFirstWeekdayCountsFromTheLocalesWeekStart)
{
    // week-1stday 19971130 is a Sunday, 19971201 a Monday.
    EXPECT_EQ(GlibcLocaleCalendar::firstWeekdayFrom(19971130, 1), 1);
    EXPECT_EQ(GlibcLocaleCalendar::firstWeekdayFrom(19971130, 2), 2);
    EXPECT_EQ(GlibcLocaleCalendar::firstWeekdayFrom(19971201, 1), 2);
    EXPECT_EQ(GlibcLocaleCalendar::firstWeekdayFrom(19971130, 7), 7);
    // Past Saturday the count wraps: the seventh day of a week counted from Monday (2) is 2 + 7 -
    // 1 = 8, which becomes 1, Sunday.
    EXPECT_EQ(GlibcLocaleCalendar::firstWeekdayFrom(19971201, 7), 1);
    // A start date of 0 is no date, and is taken like a week counted from Sunday.
    EXPECT_EQ(GlibcLocaleCalendar::firstWeekdayFrom(0, 1), 1);
}

TEST(GlibcLocaleCalendarTest, TellsWhetherADateFormatPutsTheDayFirst)
{
    EXPECT_TRUE(GlibcLocaleCalendar::dayBeforeMonthIn("%d.%m.%Y"));   // de_DE
    EXPECT_TRUE(GlibcLocaleCalendar::dayBeforeMonthIn("%-e/%m/%y"));  // with a flag
    EXPECT_FALSE(GlibcLocaleCalendar::dayBeforeMonthIn("%m/%d/%Y"));  // en_US
    EXPECT_FALSE(GlibcLocaleCalendar::dayBeforeMonthIn("%Y年%m月%d日")); // ja_JP
    // %D stands for %m/%d/%y and %F for %Y-%m-%d, so both put the month first though neither
    // letter is a day or month code itself.
    EXPECT_FALSE(GlibcLocaleCalendar::dayBeforeMonthIn("%D"));
    EXPECT_FALSE(GlibcLocaleCalendar::dayBeforeMonthIn("%F"));
    // The doubled percent is a literal sign and the d after it plain text, which leaves %m as the
    // only field. Looking for "%d" as a substring would get this wrong.
    EXPECT_FALSE(GlibcLocaleCalendar::dayBeforeMonthIn("%%d %m"));
    EXPECT_FALSE(GlibcLocaleCalendar::dayBeforeMonthIn(""));
}

// The name arrays count from 0, with January and Sunday first, so index 3 is Wednesday and index 2
// is March, while firstWeekday counts from 1.
TEST(GlibcLocaleCalendarTest, ReadsTheNamesOfAnInstalledLocaleAndFallsBackForAMissingOne)
{
    const LocaleCalendarNames c = GlibcLocaleCalendar("C.UTF-8").names();
    EXPECT_EQ(c.firstWeekday, 1);
    EXPECT_EQ(c.monthNames[0], "January");
    EXPECT_EQ(c.monthNames[11], "December");
    EXPECT_EQ(c.veryShortWeekdaySymbols, (std::array<std::string, 7>{"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(c.shortWeekdayNames[3], "Wed");
    EXPECT_EQ(c.shortMonthNames[2], "Mar");
    EXPECT_FALSE(c.dayBeforeMonth) << "the C locale writes %m/%d/%y";

    // The capture begins only here, so the single record expected below belongs to the missing
    // locale: falling back is logged once, and reading "C" adds nothing.
    ScopedLogCapture capture;
    EXPECT_EQ(GlibcLocaleCalendar("xx_NOWHERE.UTF-8").names(), GlibcLocaleCalendar("C").names());
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST(SimDesktopServicesTest, RecordWhatWasShownAndAnswerAsScripted)
{
    VirtualScheduler scheduler;
    SimFileReveal reveal;
    std::vector<DesktopOpenResult> answers;
    reveal.revealFile("/home/ada/a.txt", scheduler.mainQueue(), [&](auto result) { answers.push_back(result); });
    // Set between the two requests and before any answer is delivered. The first still gets
    // success, so an answer is fixed when the request is made, not when its callback runs.
    reveal.setAnswer(DesktopOpenResult::failed("no file manager"));
    reveal.openFolder("/home/ada", scheduler.mainQueue(), [&](auto result) { answers.push_back(result); });
    // Callbacks wait on the given queue and do not run inside the call, so nothing has arrived
    // until the scheduler runs.
    EXPECT_TRUE(answers.empty());
    scheduler.runUntilIdle();
    EXPECT_EQ(answers, (std::vector{DesktopOpenResult::success(), DesktopOpenResult::failed("no file manager")}));
    EXPECT_EQ(reveal.requests(), (std::vector<SimFileReveal::Request>{
                                     {SimFileReveal::Request::Kind::revealFile, "/home/ada/a.txt"},
                                     {SimFileReveal::Request::Kind::openFolder, "/home/ada"}}));

    SimSettingsPanes panes;
    // Panes are available unless told otherwise: sound opens without any setup. A refused pane is
    // left out of the opened list.
    panes.setAvailable(SettingsPane::focus, false);
    EXPECT_TRUE(panes.openPane(SettingsPane::sound).opened);
    EXPECT_FALSE(panes.openPane(SettingsPane::focus).opened);
    EXPECT_EQ(panes.opened(), std::vector<SettingsPane>{SettingsPane::sound});
}

} // namespace
} // namespace platform
