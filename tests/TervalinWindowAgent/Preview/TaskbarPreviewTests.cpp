// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Preview/TaskbarPreview.h"

#include "tests/TervalinWindowAgent/ThreeWindowTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using std::chrono::milliseconds;
using std::chrono::seconds;
using vantrel::core::Rect;
using vantrel::core::TaskbarDisplayMode;
using vantrel::core::TaskbarPosition;
using vantrel::core::TaskbarPreviewRequest;
using vantrel::core::VantrelWindowRecord;

// Two displays side by side: the primary one, 1440 by 900 points with a
// 25-point menu bar, and on its right one of 1200 by 800. The editor has
// "notes" in front of "draft", the browser "page" behind them. The pointer
// rests on a button of the bottom strip, 300 points from the left.
class TaskbarPreviewTest : public testing::ThreeWindowTest {
protected:
    TaskbarPreviewTest() : ThreeWindowTest(900) {}

    // The screen rectangles count upwards from the bottom: the primary one's usable area starts at
    // 0 and ends at 875, below the menu bar. The pointer counts downwards from the top, so 880
    // lies in the 52-point strip at the bottom, which spans 848 to 900.
    void SetUp() override
    {
        desktop.displays().setScreens({{1, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1},
                                       {2, {1440, 0, 1200, 800}, {1440, 0, 1200, 800}, 1}});
        desktop.activate(editor);
        pointerAt(300, 880);
    }

    TaskbarPreview& preview() { return w.controller->taskbarPreview(); }
    // Dereferences the presentation unchecked, so call it only while a preview is up. It refers to
    // the current state; copy what must be compared after a later change.
    const TaskbarPreviewPresentation& shown() { return *preview().presentation().get(); }

    // Looks the window up at the time of the call. Tests that close, move or quit something take
    // their records first.
    VantrelWindowRecord record(std::uint32_t number) { return w.listed(number); }
    // Asks without waiting: the request is queued.
    std::shared_ptr<std::optional<bool>> request(const VantrelWindowRecord& hovered,
                                                 std::vector<VantrelWindowRecord> group)
    {
        // Empty until the callback runs. The callback shares ownership, so the answer can still be
        // written after the caller has dropped its pointer.
        auto answer = std::make_shared<std::optional<bool>>();
        preview().showTaskbarPreview(TaskbarPreviewRequest(hovered, std::move(group)),
                                     [answer](bool ok) { *answer = ok; });
        return answer;
    }
    // Returns an empty optional if the request was never answered, so comparing with true or false
    // also proves that an answer came.
    std::optional<bool> show(const VantrelWindowRecord& hovered, std::vector<VantrelWindowRecord> group)
    {
        const auto answer = request(hovered, std::move(group));
        settle();
        return *answer;
    }
    void pointerAt(double x, double y) { w.world.input.warp({x, y}); }
    // Runs the work that is due now. Results set to arrive a second later stay pending until
    // advance() moves the clock.
    void settle() { w.world.scheduler.runUntilIdle(); }
    void advance(platform::Duration duration) { w.world.scheduler.advance(duration); }
    // No picture arrives until the clock moves on by a second.
    void slowCaptures() { w.world.capture.setContentDelay(seconds(1)); }

    std::vector<std::string> cardTitles()
    {
        std::vector<std::string> titles;
        for (const auto& card : shown().cards)
            titles.push_back(card.title);
        return titles;
    }
    // Starts from the same base configuration on each call, so changes made by an earlier call are
    // not carried over.
    void configure(const std::function<void(vantrel::core::VantrelConfig&)>& change)
    {
        auto config = testing::windowsModeOn();
        change(config);
        w.apply(config);
    }
};

TEST_F(TaskbarPreviewTest, ShowsTheGroupBesideTheBottomStripCentredOnThePointerAndWidensItsCardsForThePictures)
{
    // Holds the pictures back so that the first layout, made without them, can be checked on its
    // own.
    slowCaptures();
    EXPECT_EQ(show(record(notes.number), {record(notes.number), record(draft.number)}), true);
    ASSERT_TRUE(preview().isVisible());
    EXPECT_THAT(cardTitles(), ElementsAre("notes", "draft"));
    EXPECT_TRUE(shown().cards[0].selected);
    EXPECT_FALSE(shown().cards[1].selected);
    EXPECT_EQ(shown().cards[0].icon, "accessories-text-editor");
    // Display, strip position, hovered window, then the cards. "notes" appears twice because it is
    // both hovered and the first card.
    EXPECT_EQ(preview().signature(), "1:bottom:" + std::to_string(notes.number) + "," +
                                         std::to_string(notes.number) + "," + std::to_string(draft.number));
    // Two cards without pictures: 444 x 182, 8 points above the 52-point
    // strip, centred on the pointer.
    EXPECT_EQ(shown().frame, (Rect{78, 658, 444, 182}));

    // Copied before the clock moves, since shown() would give the later value.
    const auto id = shown().id;
    advance(seconds(1));
    // 800 x 600 windows come as 229 x 172 pictures: 157 + 16 wide cards.
    ASSERT_TRUE(shown().cards[0].thumbnail);
    // The card scales the picture to 118 points high: 229 x 118 / 172 is about 157, and 16 more
    // make 173. The panel is then 173 + 10 + 173 + 24 = 380 wide, and 300 - 190 puts its left edge
    // at 110.
    EXPECT_EQ(shown().cards[0].thumbnail->width, 229);
    EXPECT_EQ(shown().cards[0].preferredWidth, 173);
    EXPECT_EQ(shown().cards[1].preferredWidth, 173);
    EXPECT_EQ(shown().frame, (Rect{110, 658, 380, 182})) << "narrower, still centred on the pointer";
    EXPECT_EQ(shown().id, id) << "the same cards";
}

struct StripCase {
    const char* name;
    TaskbarPosition position;
    TaskbarDisplayMode displayMode;
    // The pointer on a button of the strip, in the desktop's coordinates.
    double x;
    double y;
    Rect frame;
    // The start of the expected signature: the display's number and the strip's position.
    std::string display;
};

class TaskbarPreviewPlacement : public TaskbarPreviewTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(TaskbarPreviewPlacement, LiesBesideTheStripOfTheDisplayThePointerIsOn)
{
    const auto& strip = GetParam();
    configure([&](auto& config) {
        config.taskbar.position = strip.position;
        config.taskbar.displayMode = strip.displayMode;
    });
    // Without pictures the two cards stay at 205 points each, so the frames differ only in where
    // they lie.
    slowCaptures();
    pointerAt(strip.x, strip.y);
    ASSERT_EQ(show(record(notes.number), {record(notes.number), record(draft.number)}), true);
    EXPECT_EQ(shown().frame, strip.frame);
    // Only the beginning is compared, as the window numbers that follow are not part of the case.
    EXPECT_EQ(preview().signature()->substr(0, strip.display.size()), strip.display);
}

// Beside a vertical strip the panel is centred on the pointer's height: 400 - 91 = 309. It keeps
// 80 points from the display's edge, so on the right it starts at 1440 - 80 - 444 = 916. On the
// second display it is centred across again: 1740 - 222 = 1518.
INSTANTIATE_TEST_SUITE_P(
    Strips, TaskbarPreviewPlacement,
    ::testing::Values(
        StripCase{"Left", TaskbarPosition::left, TaskbarDisplayMode::mainDisplay, 30, 400, {80, 309, 444, 182},
                  "1:left:"},
        StripCase{"Right", TaskbarPosition::right, TaskbarDisplayMode::mainDisplay, 1410, 400, {916, 309, 444, 182},
                  "1:right:"},
        // The second display's bottom edge is at 900 in the desktop's
        // coordinates too.
        StripCase{"SecondDisplay", TaskbarPosition::bottom, TaskbarDisplayMode::everyDisplay, 1740, 880,
                  {1518, 658, 444, 182}, "2:bottom:"}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(TaskbarPreviewTest, ATenWindowGroupShowsAsManyCardsAsTheDisplayTakesWithTheHoveredOneFirst)
{
    // With "notes" and "draft" this makes ten editor windows, twice what the primary display can
    // take.
    for (int index = 0; index < 8; ++index)
        desktop.openWindow(editor, {.title = "extra " + std::to_string(index)});
    std::vector<VantrelWindowRecord> group;
    for (const auto& entry : w.inAction([this] { return w.controller->currentInventory(true); })) {
        if (entry.processID == editor)
            group.push_back(entry);
    }
    // Must hold before the group is indexed below.
    ASSERT_EQ(group.size(), 10u);
    ASSERT_EQ(show(group[7], group), true);
    ASSERT_EQ(shown().cards.size(), 5u) << "(1440 - 30) / 274 on the primary display";
    // The hovered window is eighth in the group, past the cap of five, so it takes the place of
    // the first one. The second window keeps its place.
    EXPECT_EQ(shown().cards[0].record.windowID, group[7].windowID);
    EXPECT_TRUE(shown().cards[0].selected);
    EXPECT_EQ(shown().cards[1].record.windowID, group[1].windowID);
}

TEST_F(TaskbarPreviewTest, TheSameGroupAgainRebuildsNothingAndAnotherHoveredWindowMovesTheSelection)
{
    const std::vector group{record(notes.number), record(draft.number)};
    ASSERT_EQ(show(group[0], group), true);
    int changes = 0;
    // Subscribed after the first show, so the counter sees only what the repeated request causes.
    const auto subscription = preview().presentation().subscribe([&](const auto&) { ++changes; });

    EXPECT_EQ(show(group[0], group), true);
    EXPECT_EQ(changes, 0) << "nothing rebuilt";
    EXPECT_EQ(w.world.capture.captureCount(notes.number), 1) << "no new picture asked for";

    const auto id = shown().id;
    // The group is the same, but the signature names the hovered window first, so it differs and a
    // new presentation with its own id is built.
    EXPECT_EQ(show(group[1], group), true);
    EXPECT_NE(shown().id, id);
    EXPECT_FALSE(shown().cards[0].selected);
    EXPECT_TRUE(shown().cards[1].selected);
}

TEST_F(TaskbarPreviewTest, RequestsKeepItUpForSixtySecondsAfterTheLastOne)
{
    const std::vector group{record(notes.number), record(draft.number)};
    ASSERT_EQ(show(group[0], group), true);
    advance(seconds(50));
    // An identical request rebuilds nothing but must still renew the time limit. The check at 59
    // seconds comes 109 seconds after the first request, and the panel goes 60 seconds after the
    // second.
    ASSERT_EQ(show(group[0], group), true);
    advance(seconds(59));
    EXPECT_TRUE(preview().isVisible()) << "the pointer stayed on the button";
    advance(seconds(1));
    EXPECT_FALSE(preview().isVisible());
    // Once the panel is gone nothing may go on following the pointer.
    EXPECT_FALSE(preview().pointerTracking().isRunning());
}

TEST_F(TaskbarPreviewTest, HidesOnceThePointerHasBeenOutOfThePanelAndTheCorridorFor180Milliseconds)
{
    ASSERT_EQ(show(record(notes.number), {record(notes.number), record(draft.number)}), true);
    // Up the corridor into the panel, then away for 0.17 s, then back.
    pointerAt(300, 870);
    advance(milliseconds(50));
    pointerAt(300, 200);
    advance(milliseconds(50));
    // Proves that the absence was noticed, so that the check for an empty value further down shows
    // a reset and not a time that was never set.
    ASSERT_TRUE(preview().pointerTracking().pointerOutsideSince());
    advance(milliseconds(170));
    EXPECT_TRUE(preview().isVisible());
    pointerAt(400, 760);
    advance(milliseconds(30));
    EXPECT_TRUE(preview().isVisible());
    // Coming back clears the time, so the 170 milliseconds already spent outside do not count
    // towards the next absence.
    EXPECT_FALSE(preview().pointerTracking().pointerOutsideSince());

    // Away for 0.18 s.
    pointerAt(1000, 300);
    // The 180 milliseconds run from when the tracking notices the pointer outside, not from when
    // it left. Here that is 50 milliseconds later: the panel is still up after 50 + 170 = 220 and
    // gone after 230.
    advance(milliseconds(50));
    advance(milliseconds(170));
    EXPECT_TRUE(preview().isVisible());
    advance(milliseconds(10));
    EXPECT_FALSE(preview().isVisible());
}

TEST_F(TaskbarPreviewTest, ThePointerOverThePanelKeepsItUpWhateverTheDesktopSaysOfThePointer)
{
    ASSERT_EQ(show(record(notes.number), {record(notes.number)}), true);
    // The panel's own report outranks the pointer's position, which lies far outside for 5
    // seconds, well over the 180 milliseconds allowed.
    preview().setPointerOverPanel(true);
    pointerAt(1000, 300);
    advance(seconds(5));
    EXPECT_TRUE(preview().isVisible());
    preview().setPointerOverPanel(false);
    // Longer than the 180 milliseconds, to leave time for the absence to be noticed first.
    advance(milliseconds(250));
    EXPECT_FALSE(preview().isVisible());
}

TEST_F(TaskbarPreviewTest, APictureForAPreviewThatMovedOnIsDropped)
{
    // Only the picture of "notes" is late. It is still under way when the preview moves on to
    // "page".
    w.world.capture.setCaptureDelay(notes.number, seconds(1));
    ASSERT_EQ(show(record(notes.number), {record(notes.number)}), true);
    ASSERT_EQ(show(record(page.number), {record(page.number)}), true);
    // A copy, not a reference, or the comparison below would set the presentation against itself.
    const auto before = *preview().presentation().get();
    advance(seconds(1));
    EXPECT_EQ(*preview().presentation().get(), before);
}

TEST_F(TaskbarPreviewTest, ACardsPressHidesThePreviewAndBringsItsWindowForwardRestoringItWhenMinimised)
{
    // Minimised before its record is taken, so the request is made for a window that is already
    // minimised.
    desktop.setMinimized(draft.number, true);
    const std::vector group{record(notes.number), record(draft.number)};
    ASSERT_EQ(show(group[0], group), true);
    preview().activateWindow(shown().cards[1].record);
    // Checked before settle(): the preview goes at once, without waiting for queued work.
    EXPECT_FALSE(preview().isVisible());
    settle();
    EXPECT_FALSE(desktop.window(draft.number)->minimized);
    EXPECT_TRUE(desktop.window(draft.number)->focused);
    EXPECT_EQ(desktop.windows().front().number, draft.number);
}

TEST_F(TaskbarPreviewTest, ACloseButtonClosesItsWindowAndTheNarrowerPanelStaysOnThePointerUntilTheLastCardGoes)
{
    slowCaptures();
    const auto todo = desktop.openWindow(editor, {.title = "todo"});
    const std::vector group{record(notes.number), record(draft.number), record(todo.number)};
    ASSERT_EQ(show(group[0], group), true);
    // Three cards of 205, two gaps of 10 and the 24 around them: 659 points.
    ASSERT_EQ(shown().frame.width(), 3 * 205 + 2 * 10 + 24);

    // The card goes at once, while the window itself is only checked after settle(). Two cards
    // leave 444 points, and 300 - 222 = 78 keeps the panel centred where it was.
    preview().closeWindow(group[1]);
    EXPECT_THAT(cardTitles(), ElementsAre("notes", "todo"));
    EXPECT_EQ(shown().frame, (Rect{78, 658, 444, 182})) << "centred on the same point";
    // With the old signature kept, a request for the same group would count as already shown and
    // the closed card would not be reconsidered.
    EXPECT_FALSE(preview().signature()) << "the next request rebuilds";
    settle();
    EXPECT_FALSE(desktop.window(draft.number));

    // Both are closed without settling in between. The panel hides as soon as no card is left,
    // before the windows are checked.
    preview().closeWindow(group[0]);
    preview().closeWindow(group[2]);
    EXPECT_FALSE(preview().isVisible());
    settle();
    EXPECT_FALSE(desktop.window(notes.number));
    EXPECT_FALSE(desktop.window(todo.number));
}

TEST_F(TaskbarPreviewTest, AWindowThatClosedWhileTheRequestWaitedGetsNoCard)
{
    const std::vector group{record(notes.number), record(draft.number)};
    // Only queued here. The window has to close before settle() lets the request run.
    const auto answer = request(group[1], group);
    desktop.closeWindow(draft.number);
    settle();
    // The request still succeeds because "notes" can be shown. No card is selected, since the
    // hovered window has none.
    EXPECT_EQ(*answer, true);
    EXPECT_THAT(cardTitles(), ElementsAre("notes"));
    EXPECT_FALSE(shown().cards[0].selected);

    // Its number now names a window of the browser: neither that window nor
    // anything else is shown for the request.
    const auto late = request(group[1], {group[1]});
    desktop.openWindow(browser, {.title = "download", .number = draft.number});
    settle();
    // With no card to show, the request is refused, and the preview left from the request before
    // is hidden too.
    EXPECT_EQ(*late, false);
    EXPECT_FALSE(preview().isVisible());
}

// The inventory keeps to the switcher's scope, and its walk of minimised
// windows has a budget: a window the fresh inventory lacks but that is
// still open is shown as the taskbar sent it.
TEST_F(TaskbarPreviewTest, AnOpenWindowTheInventoryLeavesOutIsShownAsSent)
{
    // Taken while both windows can still be looked up as they were, before the changes below.
    const auto sentPage = record(page.number);
    const auto sentDraft = record(draft.number);
    // An x of 1500 lies on the second display, which starts at 1440, while the pointer stays on
    // the first. With the scope set to one display the inventory then leaves "page" out.
    desktop.moveWindow(page.number, {{1500, 100}, {800, 600}});
    configure([](auto& config) { config.altTab.scope = vantrel::core::AltTabScope::display; });
    ASSERT_EQ(show(sentPage, {sentPage}), true) << "on the other display";
    EXPECT_THAT(cardTitles(), ElementsAre("page"));
    EXPECT_TRUE(shown().cards[0].selected);

    desktop.setMinimized(draft.number, true);
    configure([](auto& config) { config.altTab.scope = vantrel::core::AltTabScope::currentSpace; });
    // The record was taken before the window was minimised, so the flag is set by hand to send the
    // window's present state.
    auto minimisedDraft = sentDraft;
    minimisedDraft.isMinimized = true;
    ASSERT_EQ(show(minimisedDraft, {minimisedDraft}), true) << "minimised";
    EXPECT_THAT(cardTitles(), ElementsAre("draft"));
    // The card carries the record as sent, and that must be enough to find the window and restore
    // it.
    preview().activateWindow(shown().cards[0].record);
    settle();
    EXPECT_FALSE(desktop.window(draft.number)->minimized);
}

TEST_F(TaskbarPreviewTest, APressOnTheCardOfAWindowThatWentNeverBringsAnotherApplicationsWindowForward)
{
    ASSERT_EQ(show(record(draft.number), {record(draft.number)}), true);
    // Copied, so the press below uses the record from before the editor quit.
    const auto card = shown().cards[0].record;
    // The editor quits, and its process number goes to another program.
    desktop.quit(editor);
    // The new program has the editor's process number and its window the title "draft", so neither
    // of these can tell the two apart. The bundle identifier and the application's name differ.
    const auto terminal = desktop.launch(
        {.processIdentifier = editor, .bundleIdentifier = "org.example.Terminal", .localizedName = "Terminal"});
    const auto shell = desktop.openWindow(terminal, {.title = "draft"});
    // Puts a known application in front, so that a wrongly raised terminal would show up in the
    // checks below.
    desktop.activate(browser);

    preview().activateWindow(card);
    settle();
    EXPECT_EQ(desktop.workspace().frontmostApplication()->processIdentifier, browser);
    EXPECT_NE(desktop.windows().front().number, shell.number);
}

TEST_F(TaskbarPreviewTest, PreviewsTurnedOffHideAShownPreviewAndRefuseNewOnes)
{
    const std::vector group{record(notes.number)};
    ASSERT_EQ(show(group[0], group), true);
    // The shown preview has to go as the configuration is applied, as nothing is settled before
    // the check.
    configure([](auto& config) { config.taskbar.hoverPreview = false; });
    EXPECT_FALSE(preview().isVisible());
    // Answered with false, not left without an answer.
    EXPECT_EQ(show(group[0], group), false);
    EXPECT_FALSE(preview().isVisible());
}

TEST_F(TaskbarPreviewTest, ARequestQueuedBeforeWindowsModeWentOffAndOnIsRefused)
{
    const std::vector group{record(notes.number)};
    const auto answer = request(group[0], group);
    auto off = testing::windowsModeOn();
    off.windowsMode = false;
    // Both configurations are applied with no settle() in between, so the request is still waiting
    // when Windows mode is on again. Looking only at the present setting would let it through;
    // having gone off in the meantime must be enough to refuse it.
    w.controller->applyConfig(off);
    w.controller->applyConfig(testing::windowsModeOn());
    settle();
    EXPECT_EQ(*answer, false);
    EXPECT_FALSE(preview().isVisible());
}

} // namespace
} // namespace tervalin::window_agent
