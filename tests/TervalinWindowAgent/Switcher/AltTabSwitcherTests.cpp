// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"

#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Three applications with a window each; the last one's in front, so the
// switcher lists "c", "b", "a".
class AltTabSwitcherTest : public ::testing::Test {
protected:
    // Declared first because the desktop reference below is bound into it, and the applications
    // and windows after that are created through the reference.
    testing::ControllerWorld w;
    platform::SimDesktop& desktop = w.world.desktop;
    pid_t appA = desktop.launch({.bundleIdentifier = "org.example.A", .localizedName = "A"});
    pid_t appB = desktop.launch({.bundleIdentifier = "org.example.B", .localizedName = "B"});
    pid_t appC = desktop.launch({.bundleIdentifier = "org.example.C", .localizedName = "C"});
    platform::SimDesktopWindow a = desktop.openWindow(appA, {.title = "a"});
    platform::SimDesktopWindow b = desktop.openWindow(appB, {.title = "b"});
    platform::SimDesktopWindow c = desktop.openWindow(appC, {.title = "c"});
    std::vector<std::string> replies;

    // Brings "c" to the front, so a raise of another window shows in frontTitle().
    void SetUp() override { desktop.activate(appC); }

    AltTabSwitcher& altTab() { return w.controller->altTab(); }
    SwitcherPanel& panel() { return w.controller->switcherPanel(); }

    // A reply that notes "<name> YES" or "<name> NO" each time it is called.
    AltTabSwitcher::Reply reply(const std::string& name)
    {
        // Appending keeps the order of the answers across all requests, and a reply called twice
        // would show up as an extra entry. The name is captured by value because the reply can run
        // long after this returns.
        return [this, name](bool ok) { replies.push_back(name + (ok ? " YES" : " NO")); };
    }

    std::vector<std::string> shownTitles()
    {
        std::vector<std::string> titles;
        for (const auto& record : panel().windows())
            titles.push_back(record.title);
        return titles;
    }
    // Throws if the list is empty or the selection is outside it, so a list has to be shown first.
    std::string selectedTitle() { return panel().windows().at(panel().selectedIndex()).title; }
    std::string frontTitle() { return desktop.windows().front().title; }
    // Runs the work that is waiting, such as collecting the list or raising the chosen window.
    // Checks made before this call see what was answered at once.
    void settle() { w.world.scheduler.runUntilIdle(); }
};

// The first show is answered after the list has been collected, while steps on a shown list are
// answered at once. From "b" one step goes to "a", the next wraps to "c", and a backward step
// wraps to "a" again.
TEST_F(AltTabSwitcherTest, AShowOpensOnTheSecondWindowAndLaterShowsStepAndWrap)
{
    altTab().showAltTab(false, reply("show"));
    EXPECT_THAT(replies, IsEmpty()) << "answered once the list is shown";
    settle();
    EXPECT_THAT(replies, ElementsAre("show YES"));
    EXPECT_THAT(shownTitles(), ElementsAre("c", "b", "a"));
    EXPECT_EQ(selectedTitle(), "b");

    altTab().showAltTab(false, reply("step"));
    altTab().showAltTab(false, reply("step"));
    EXPECT_EQ(selectedTitle(), "c") << "wrapped";
    altTab().showAltTab(true, reply("back"));
    EXPECT_EQ(selectedTitle(), "a");
    EXPECT_THAT(replies, ElementsAre("show YES", "step YES", "step YES", "back YES"));
}

// There is no second window to open on, so the selection falls on the only one, and each step
// wraps back to it.
TEST_F(AltTabSwitcherTest, OneWindowStaysSelectedWhateverTheSteps)
{
    desktop.quit(appA);
    desktop.quit(appB);
    altTab().showAltTab(false, reply("show"));
    settle();
    EXPECT_EQ(selectedTitle(), "c");
    altTab().showAltTab(false, reply("step"));
    EXPECT_EQ(selectedTitle(), "c");
}

TEST_F(AltTabSwitcherTest, ShowsAndACommitBeforeTheListArePlayedBackThenTheChosenWindowIsRaised)
{
    altTab().showAltTab(false, reply("show"));
    altTab().showAltTab(false, reply("second"));
    altTab().showAltTab(true, reply("third"));
    altTab().commitAltTab(reply("commit"));
    // The first show and the commit are held until the list exists; the steps between them are
    // accepted straight away and played back later.
    EXPECT_THAT(replies, ElementsAre("second YES", "third YES"));
    settle();
    // Forward to "b", forward to "a", back to "b": "b" is raised.
    EXPECT_THAT(replies, ElementsAre("second YES", "third YES", "show YES", "commit YES"));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(frontTitle(), "b");
}

// The new show gives up the held commit at once, before either list is there. The first show hears
// its answer only when the scheduler runs, and its steps must not leak into the second burst.
TEST_F(AltTabSwitcherTest, AShowAfterAHeldCommitStartsAnewAndTheOlderListIsAnsweredNo)
{
    altTab().showAltTab(false, reply("first"));
    altTab().commitAltTab(reply("commit"));
    altTab().showAltTab(true, reply("second"));
    EXPECT_THAT(replies, ElementsAre("commit NO"));
    settle();
    EXPECT_THAT(replies, ElementsAre("commit NO", "first NO", "second YES"));
    ASSERT_TRUE(panel().isVisible());
    // Backwards from "c" wraps to "a"; a leftover forward step would have given another window.
    EXPECT_EQ(selectedTitle(), "a") << "the second burst went backwards";
    EXPECT_EQ(frontTitle(), "c") << "nothing was raised";
}

// The cancel answers the held commit first and then itself. The show is answered last, when its
// collection comes to an end.
TEST_F(AltTabSwitcherTest, ACancelDuringTheCollectionShowsNothingAndAnswersTheShowNo)
{
    altTab().showAltTab(false, reply("show"));
    altTab().commitAltTab(reply("commit"));
    altTab().cancelAltTab(reply("cancel"));
    settle();
    EXPECT_THAT(replies, ElementsAre("commit NO", "cancel YES", "show NO"));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(frontTitle(), "c");
}

// A cancel succeeds with nothing to cancel, so a caller may send it at any time; a commit needs a
// selection or a show that is under way.
TEST_F(AltTabSwitcherTest, WithNothingShownACommitIsRefusedAndACancelAccepted)
{
    altTab().commitAltTab(reply("commit"));
    altTab().cancelAltTab(reply("cancel"));
    settle();
    EXPECT_THAT(replies, ElementsAre("commit NO", "cancel YES"));
}

// The first round ends by cancel, and the second show starts afresh and backwards, which selects
// "a". That differs from the front window "c", so the raise can be seen.
TEST_F(AltTabSwitcherTest, AShownSwitcherCommitsTheSelectionAndCancelsWithoutRaising)
{
    altTab().showAltTab(false, reply("show"));
    settle();
    altTab().cancelAltTab(reply("cancel"));
    EXPECT_FALSE(panel().isVisible());
    altTab().showAltTab(true, reply("show"));
    settle();
    altTab().commitAltTab(reply("commit"));
    // Checked before the scheduler runs, so the panel is already gone while the raise is still
    // waiting.
    EXPECT_FALSE(panel().isVisible()) << "hidden before the raise";
    settle();
    EXPECT_THAT(replies, ElementsAre("show YES", "cancel YES", "show YES", "commit YES"));
    EXPECT_EQ(frontTitle(), "a");
}

// The minimised window is listed last, which is where a backward show lands.
TEST_F(AltTabSwitcherTest, AMinimisedWindowIsRestoredBeforeItIsRaised)
{
    desktop.setMinimized(a.number, true);
    altTab().showAltTab(true, reply("show"));
    settle();
    ASSERT_EQ(selectedTitle(), "a");
    ASSERT_TRUE(panel().windows().back().isMinimized);
    altTab().commitAltTab(reply("commit"));
    settle();
    EXPECT_THAT(replies, ElementsAre("show YES", "commit YES"));
    EXPECT_FALSE(desktop.window(a.number)->minimized);
    EXPECT_EQ(frontTitle(), "a");
}

// The record is handed to the panel directly, because collecting the list would never produce a
// window that does not exist. Its process is running, so it is the window that cannot be found,
// not the application.
TEST_F(AltTabSwitcherTest, AMinimisedWindowThatCannotBeFoundIsNotRaised)
{
    vantrel::core::VantrelWindowRecord gone{.windowID = 4000, .processID = appA, .bundleID = "org.example.A",
                                            .appName = "A", .title = "not there", .isMinimized = true,
                                            .isFrontmost = false};
    panel().present({gone}, false, vantrel::core::AltTabThumbnailQuality::balanced, {});
    altTab().commitAltTab(reply("commit"));
    settle();
    EXPECT_THAT(replies, ElementsAre("commit NO"));
    EXPECT_EQ(frontTitle(), "c");
}

// Either setting is enough to refuse a show. The panel is closed by the first change, and both
// refusals are answered NO.
TEST_F(AltTabSwitcherTest, WithWindowsModeOrTheSwitcherOffAShowIsRefusedAndAShownSwitcherCloses)
{
    altTab().showAltTab(false, reply("show"));
    settle();
    auto config = testing::windowsModeOn();
    config.altTab.enabled = false;
    w.apply(config);
    EXPECT_FALSE(panel().isVisible());
    altTab().showAltTab(false, reply("refused"));

    // The switcher is enabled again, so this refusal comes from Windows mode alone.
    config.altTab.enabled = true;
    config.windowsMode = false;
    w.apply(config);
    altTab().showAltTab(false, reply("off"));
    settle();
    EXPECT_THAT(replies, ElementsAre("show YES", "refused NO", "off NO"));
}

// The held commit is answered before the show it depends on, and neither may be left without an
// answer.
TEST_F(AltTabSwitcherTest, WindowsModeSwitchedOffDuringTheCollectionAnswersShowAndHeldCommitNo)
{
    altTab().showAltTab(false, reply("show"));
    altTab().commitAltTab(reply("commit"));
    auto config = testing::windowsModeOn();
    config.windowsMode = false;
    // Applied while the collection is still waiting, with no scheduler run in between.
    w.controller->applyConfig(config);
    settle();
    EXPECT_THAT(replies, ElementsAre("commit NO", "show NO"));
    EXPECT_FALSE(panel().isVisible());
}

// Windows mode and the switcher stay on, so the NO comes from the empty list and not from a
// setting. A panel shown here would have no window to select.
TEST_F(AltTabSwitcherTest, AnEmptyListShowsNothing)
{
    auto config = testing::windowsModeOn();
    config.altTab.includeMinimized = false;
    w.apply(config);
    for (const auto pid : {appA, appB, appC})
        desktop.quit(pid);
    altTab().showAltTab(false, reply("show"));
    settle();
    EXPECT_THAT(replies, ElementsAre("show NO"));
    EXPECT_FALSE(panel().isVisible());
}

} // namespace
} // namespace tervalin::window_agent
