// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/Scrolling/ScrollingCaptureController.h"
#include "Tervalin/Capture/Scrolling/WheelSteps.h"
#include "Tervalin/Capture/SnipServices.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HotKeys/sim/SimHotKeys.h"
#include "VantrelCore/Input/KeyCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using Match = ScrollStitch::Match;
using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

// A scrollable pane of another application: a page of rows, each row one
// colour of its own (its number), under a bar of fixed rows at the bottom
// of the pane. Stills show the part of the page scrolled to; each wheel
// click scrolls `rowsPerClick` rows, up to the page's end.
class Pane final : public platform::DisplayStills {
public:
    // Footer row i is painted this colour plus i, while page rows are opaque black plus their
    // number, so a bar row and a page row cannot be mistaken for one another in a stitched image,
    // given the page lengths used here.
    static constexpr std::uint32_t footerColour = 0xFFFF0000;

    // The asked area is recorded before the failure check, so a refused still counts in `areas` as
    // well. Nothing here moves the page: two captures without a scroll between them are identical.
    Still capture(const platform::PixelArea& area, bool showsCursor) override
    {
        areas.push_back(area);
        cursorShown = cursorShown || showsCursor;
        if (failing)
            return std::string("no display");
        platform::CapturedImage frame;
        frame.width = area.width;
        frame.height = area.height;
        // The last `footerRows` rows stay put and the rows above them follow `offset`. With a
        // height of 300, a bar of 30 and an offset of 40, rows 0 to 269 show page rows 40 to 309
        // and row 270 is the first of the bar.
        for (int row = 0; row < area.height; ++row) {
            const std::uint32_t colour = row >= area.height - footerRows
                ? footerColour + static_cast<std::uint32_t>(row - (area.height - footerRows))
                : pageRow(offset + row);
            frame.pixels.insert(frame.pixels.end(), static_cast<std::size_t>(area.width), colour);
        }
        return frame;
    }

    // The row number sits in the low 24 bits, so subtracting the top pixels of two stills gives
    // the rows scrolled between them; the matcher in `make` relies on this.
    static std::uint32_t pageRow(int row) { return 0xFF000000u | static_cast<std::uint32_t>(row); }

    void scrollClicks(int clicks, int visibleRows)
    {
        // The inner max keeps the upper bound from falling below 0, which std::clamp must not be
        // given, when the page is shorter than the view. A page of 1000 rows in a view of 300
        // stops at offset 700; the bar counts as part of the view, so the page rows behind it at
        // the end never show.
        offset = std::clamp(offset + clicks * rowsPerClick, 0, std::max(pageRows - visibleRows, 0));
    }

    int pageRows = 100000;
    int rowsPerClick = 40;
    int footerRows = 0;
    int offset = 0;
    // Looked at on every capture, so a case can make the display fail in the middle of a run.
    bool failing = false;
    // Stays true once any still has asked for the cursor, so one check at the end covers all the
    // frames before it.
    bool cursorShown = false;
    std::vector<platform::PixelArea> areas;
};

// Two screens side by side with the pointer on the right one, so a selection made in that screen's
// own points lands 1200 further right on the desktop: x 100 becomes 1300.
class OneScreen final : public SnipScreens {
public:
    std::vector<Rect> frames() const override { return {Rect(0, 0, 1200, 900), Rect(1200, 0, 1000, 800)}; }
    Point pointer() const override { return pointerAt; }
    ScreenInsets taskbarInsets(const Rect&) const override { return {}; }
    platform::DesktopSpace space() const override { return {900}; }
    Point pointerAt{1500, 300};
};

// Shared by the recorder and the overlay handed out, so a test can still read `alive` and call the
// callbacks after the overlay itself has been destroyed.
struct LiveSelection {
    Rect screen;
    LiveRegionOverlays::RegionSelected selected;
    SnipOverlays::Callbacks callbacks;
    bool alive = true;
};

class RecordedLiveOverlays final : public LiveRegionOverlays {
public:
    class Overlay final : public SnipOverlay {
    public:
        explicit Overlay(std::shared_ptr<LiveSelection> shown) : shown_(std::move(shown)) {}
        // The overlay going away is all that clears `alive`; that is how the tests see that the
        // selection has left the screen.
        ~Overlay() override { shown_->alive = false; }
        Size actionBarSize() const override { return {}; }
        void showActionBar(Point, SnipActions) override {}

    private:
        std::shared_ptr<LiveSelection> shown_;
    };

    std::unique_ptr<SnipOverlay> showLiveSelection(const Rect& screen, RegionSelected selected,
                                                   SnipOverlays::Callbacks callbacks) override
    {
        // The callbacks are only kept here. A test plays the user by calling `selected` or
        // `callbacks.cancelled` on the record.
        shown.push_back(std::make_shared<LiveSelection>(LiveSelection{screen, std::move(selected), std::move(callbacks)}));
        return std::make_unique<Overlay>(shown.back());
    }

    std::vector<std::shared_ptr<LiveSelection>> shown;
};

// One call to the injector, in desktop points. A `deltaY` of 0 only moves the pointer, and -10 is
// one wheel click down the page.
struct Posted {
    double x;
    double y;
    std::int32_t deltaY;
    bool operator==(const Posted&) const = default;
};

class ScrollingCaptureTest : public ::testing::Test {
protected:
    // The selection (screen points) on the second screen, which the pointer
    // is on.
    static constexpr Rect selection{100, 200, 400, 300};

    // Builds a controller over the fixture's fakes. The lambdas hold `this`, so the fixture has to
    // outlive every call the controller makes through them.
    std::shared_ptr<ScrollingCaptureController> make(bool withInjector = true)
    {
        ScrollingCaptureController::Services services{scheduler.mainQueue(),
                                                      pane,
                                                      screens,
                                                      overlays,
                                                      hotKeys,
                                                      [this] { return panelsShown; },
                                                      [this] { ++restores; },
                                                      [this](const std::string& text) { toasts.push_back(text); }};
        // `scripted` is read once, when the controller is made, so a case has to set it before
        // `startAndSelect`; `script` is read at every match.
        if (scripted)
            services.matcher = [this](const platform::CapturedImage&, const platform::CapturedImage&) {
                // A script that has run out reports no movement, so the capture ends by its idle
                // rule instead of running on.
                if (script.empty())
                    return Match::identical();
                const Match next = script.front();
                script.pop_front();
                return next;
            };
        else
            // What the frame matcher finds on this pane: how far the page
            // moved since the reference frame, above the fixed bar.
            services.matcher = [this](const platform::CapturedImage& previous, const platform::CapturedImage& current) {
                // Works only while the top row belongs to the page, so the bar must be lower than
                // the region. Top pixels 0xFF000000 and 0xFF000028 give 40 rows; a page that moved
                // up gives a negative number and counts as identical.
                const int moved = static_cast<int>(current.pixels.front() - previous.pixels.front());
                return moved >= 1 ? Match::advanced(moved, pane.footerRows) : Match::identical();
            };
        auto made = std::make_shared<ScrollingCaptureController>(std::move(services));
        if (withInjector)
            made->setScrollInjector([this](double x, double y, std::int32_t deltaY, std::function<void(bool)> done) {
                // Recorded before the answer is decided, so refused calls are in `posted` too. The
                // pane moves only when the agent answers: a `deltaY` of -40 is 4 clicks.
                posted.push_back({x, y, deltaY});
                if (deltaY != 0 && agentAnswers)
                    pane.scrollClicks(-deltaY / 10, static_cast<int>(selection.height()));
                // The answer comes through the main queue and not from inside this call, so it
                // arrives only when the scheduler runs. Its value is fixed now; changing
                // `agentAnswers` later does not alter an answer on its way.
                scheduler.mainQueue()->async([done = std::move(done), answer = agentAnswers] { done(answer); });
            });
        return made;
    }

    // Expects exactly one overlay on record, so a test that starts a second capture this way
    // clears `overlays.shown` first. The capture is under way on return, but frames wait for the
    // virtual clock.
    void startAndSelect(Rect chosen = selection)
    {
        controller = make();
        controller->start([this](CaptureImage image) { results.push_back(pixelsOf(image)); });
        ASSERT_EQ(overlays.shown.size(), 1u);
        overlays.shown.back()->selected(chosen);
    }

    // Runs the capture to its end (or for at most a minute of virtual time).
    void runOut()
    {
        // 600 steps of 0.1 s. It stops at the first result, so `results` must be emptied before a
        // second run or this returns at once; a capture that never ends leaves `results` empty for
        // the caller's checks to catch.
        for (int step = 0; step < 600 && results.empty(); ++step)
            scheduler.advance(platform::seconds(0.1));
    }

    // Leaves out the moves that only park the pointer, so the count equals the number of scroll
    // steps.
    std::vector<std::int32_t> scrolls() const
    {
        std::vector<std::int32_t> deltas;
        for (const Posted& post : posted)
            if (post.deltaY != 0)
                deltas.push_back(post.deltaY);
        return deltas;
    }

    // Null both before any result has come and when the capture ended with nothing. A test that
    // must tell the two apart looks at `results` itself.
    platform::SharedImage result() const { return results.empty() ? nullptr : results.front(); }

    platform::VirtualScheduler scheduler;
    Pane pane;
    OneScreen screens;
    RecordedLiveOverlays overlays;
    platform::SimHotKeys hotKeys;
    bool panelsShown = false;
    int restores = 0;
    bool scripted = false;
    std::deque<Match> script;
    bool agentAnswers = true;
    std::vector<Posted> posted;
    std::vector<std::string> toasts;
    // Declared after the fakes, so the fixture lets go of the controller before they are
    // destroyed.
    std::shared_ptr<ScrollingCaptureController> controller;
    std::vector<platform::SharedImage> results;
};

TEST_F(ScrollingCaptureTest, SelectsOnTheScreenUnderThePointerAndASmallOrCancelledSelectionGivesNothing)
{
    // One side is 19, just under the limit, and the other is ample, so each case shows that width
    // and height are checked separately. The result is there without advancing the clock.
    for (const Rect chosen : {Rect(10, 10, 19, 300), Rect(10, 10, 300, 19)}) {
        results.clear();
        overlays.shown.clear();
        startAndSelect(chosen);
        EXPECT_EQ(overlays.shown.front()->screen, Rect(1200, 0, 1000, 800));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front(), nullptr) << "a selection under 20 points ends the capture";
        EXPECT_FALSE(overlays.shown.front()->alive);
    }

    results.clear();
    controller = make();
    controller->start([this](CaptureImage image) { results.push_back(pixelsOf(image)); });
    overlays.shown.back()->callbacks.cancelled();
    // Cancelling twice must still give a single result; the record keeps the callback usable after
    // the first call.
    overlays.shown.back()->callbacks.cancelled();
    EXPECT_EQ(results, std::vector<platform::SharedImage>{nullptr}) << "Escape while selecting: nothing, once";
    EXPECT_TRUE(pane.areas.empty());
    EXPECT_TRUE(posted.empty());
}

TEST_F(ScrollingCaptureTest, ParksThePointerSixteenPointsAboveTheRegionButNeverAboveTheScreensTop)
{
    struct Case {
        Rect chosen;
        double parkY;
    };
    // 200 - 16 is 184 and 18 - 16 is 2. From 17 the result is exactly 1, and from 0 it would be
    // -16, so it is held at 1, just inside the screen.
    for (const Case& row : {Case{Rect(100, 200, 400, 300), 184}, Case{Rect(100, 17, 400, 300), 1},
                            Case{Rect(100, 18, 400, 300), 2}, Case{Rect(100, 0, 400, 300), 1}}) {
        posted.clear();
        overlays.shown.clear();
        startAndSelect(row.chosen);
        // Both points are in desktop coordinates: 1200 for the second screen plus 300, the middle
        // of a region from 100 to 500.
        EXPECT_EQ(controller->parkPoint(), (Point{1200 + 300, row.parkY}));
        EXPECT_EQ(controller->scrollPoint(), (Point{1200 + 300, row.chosen.midY()}));
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.front(), (Posted{1500, row.parkY, 0})) << "parked through the agent";
    }
}

TEST_F(ScrollingCaptureTest, TakesTheFirstFrameAsThePaneIsThenScrollsAndWaitsForItToSettle)
{
    startAndSelect();
    EXPECT_FALSE(overlays.shown.front()->alive) << "the overlay leaves the screen before the first frame";
    EXPECT_EQ(controller->regionPixels(), (platform::PixelArea{1300, 200, 400, 300}));
    scheduler.advance(platform::seconds(0.1));
    ASSERT_EQ(pane.areas.size(), 1u);
    EXPECT_EQ(pane.areas.front(), (platform::PixelArea{1300, 200, 400, 300}));
    EXPECT_FALSE(pane.cursorShown);
    // The scroll at y 350 is the middle of rows 200 to 500. It has to be aimed at the region,
    // since a parked pointer lies outside it.
    EXPECT_EQ(posted, (std::vector<Posted>{{1500, 184, 0}, {1500, 350, -10}}))
        << "parked, one frame, then the first step of one wheel click at the region's centre";

    scheduler.advance(platform::seconds(0.2));
    EXPECT_EQ(posted.back(), (Posted{1500, 184, 0})) << "the pointer goes back to its place";
    // Now 0.65 s from the start, still short of 0.6 s after the first scroll; the last 0.1 s takes
    // the clock past it and the second frame is taken.
    scheduler.advance(platform::seconds(0.35));
    EXPECT_EQ(pane.areas.size(), 1u) << "the pane gets 0.6 s to settle";
    scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(pane.areas.size(), 2u);
}

TEST_F(ScrollingCaptureTest, SizesLaterStepsFromTheDistanceOneClickMoved)
{
    // 135 / 37 is 3.65, which rounds to 4 clicks, or a delta of -40.
    pane.rowsPerClick = 37; // 45 % of 300 rows is 135: about 4 clicks
    // The page can scroll 900 rows, far more than the 37 + 148 + 148 of the first three steps.
    // Only these are checked, because the last step may be cut short by the page's end.
    pane.pageRows = 1200;
    startAndSelect();
    runOut();
    const std::vector<std::int32_t> deltas = scrolls();
    ASSERT_GE(deltas.size(), 3u);
    EXPECT_EQ(deltas[0], -10);
    EXPECT_EQ(deltas[1], -40);
    EXPECT_EQ(deltas[2], -40);
}

TEST_F(ScrollingCaptureTest, StitchesEveryRowOfThePageOnceWithItsFixedBarOnceAtTheBottom)
{
    struct Case {
        const char* name;
        int rowsPerClick;
        int footerRows;
    };
    for (const Case& row : {Case{"plain", 40, 0}, Case{"fixedBar", 40, 30}, Case{"smallSteps", 7, 12}}) {
        SCOPED_TRACE(row.name);
        results.clear();
        overlays.shown.clear();
        // The last round left the page scrolled to its end. It must start at offset 0 again, or
        // image row y would not hold page row y.
        pane = Pane();
        pane.pageRows = 1000;
        pane.rowsPerClick = row.rowsPerClick;
        pane.footerRows = row.footerRows;
        startAndSelect();
        runOut();
        const platform::SharedImage image = result();
        ASSERT_TRUE(image);
        const int visible = 300 - row.footerRows;
        // With a bar of 30, 270 page rows are visible at the last offset of 700, so rows 0 to 969
        // are stitched and the bar brings the image to 1000 rows.
        const int pageEnd = (1000 - 300) + visible; // the last row that scrolls into view, plus one
        // Stops the case on a wrong height, so the pixel loops below never read outside the image.
        ASSERT_EQ(image->height, pageEnd + row.footerRows);
        for (int y = 0; y < pageEnd; ++y)
            ASSERT_EQ(image->pixel(0, y), Pane::pageRow(y)) << "row " << y;
        for (int y = 0; y < row.footerRows; ++y)
            ASSERT_EQ(image->pixel(0, pageEnd + y), Pane::footerColour + static_cast<std::uint32_t>(y));
        EXPECT_TRUE(toasts.empty());
        EXPECT_FALSE(hotKeys.holds(vantrel::core::KeyCode::escape, 0));
    }
}

TEST_F(ScrollingCaptureTest, EndsOnTheRulesOfProgress)
{
    const Match moved = Match::advanced(40, 0);
    struct Case {
        const char* name;
        std::vector<Match> matches;
        int frames;
        int scrolls;
    };
    // The first frame has nothing to match, so a script of n results that ends the capture takes n
    // + 1 frames. Identical and advanced frames are followed by a scroll unless they end the run;
    // an unaligned one is only taken again. In `idleResetsUnaligned` the second identical frame
    // ends the capture although three unaligned ones lie between, so these do not reset the idle
    // count. In `fiftyFramesAtMost` the fiftieth frame is still followed by a scroll, and 60
    // matches keep the script from running out first.
    const std::vector<Case> cases{
        {"twoIdleRounds", {Match::identical(), Match::identical()}, 3, 2},
        {"progressResetsIdleRounds", {Match::identical(), moved, Match::identical(), Match::identical()}, 5, 4},
        {"fourUnalignedWithoutScrolling",
         {Match::unaligned(), Match::unaligned(), Match::unaligned(), Match::unaligned()},
         5,
         1},
        {"progressResetsUnaligned",
         {Match::unaligned(), Match::unaligned(), Match::unaligned(), moved, Match::unaligned(), Match::unaligned(),
          Match::unaligned(), Match::unaligned()},
         9,
         2},
        {"idleResetsUnaligned",
         {Match::unaligned(), Match::unaligned(), Match::unaligned(), Match::identical(), Match::unaligned(),
          Match::unaligned(), Match::unaligned(), Match::identical()},
         9,
         2},
        {"fiftyFramesAtMost", std::vector<Match>(60, moved), 50, 50},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        results.clear();
        // `scrolls` counts everything posted, so moves of the case before must not remain.
        posted.clear();
        overlays.shown.clear();
        scripted = true;
        script.assign(row.matches.begin(), row.matches.end());
        startAndSelect();
        runOut();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(controller->frameCount(), row.frames);
        EXPECT_EQ(static_cast<int>(scrolls().size()), row.scrolls);
        ASSERT_TRUE(result());
        // Time goes on after the end to show that no work left in the queue reports a second
        // result.
        scheduler.advance(platform::seconds(5));
        EXPECT_EQ(results.size(), 1u) << "called once";
    }
}

TEST_F(ScrollingCaptureTest, EscapeWhileScrollingHandsOverThePartSoFarAndLetsEscapeGo)
{
    pane.footerRows = 20;
    startAndSelect();
    EXPECT_TRUE(hotKeys.holds(vantrel::core::KeyCode::escape, 0)) << "Escape is taken from the whole desktop";
    // Time for three frames: the first within 0.1 s, then one after each of two settling waits of
    // 0.6 s.
    scheduler.advance(platform::seconds(0.1 + 0.6 * 2));
    ASSERT_EQ(pane.areas.size(), 3u);
    EXPECT_TRUE(hotKeys.press(vantrel::core::KeyCode::escape, 0));
    runOut();
    const platform::SharedImage image = result();
    ASSERT_TRUE(image) << "the partial result, not nothing";
    EXPECT_EQ(pane.areas.size(), 3u) << "no frame after Escape";
    // 135 / 40 is 3.4, so the second step is 3 clicks. The sum is 460: 280 page rows of the first
    // frame, 40, 120 and the bar of 20 once.
    EXPECT_EQ(image->height, 280 + 40 + 3 * 40 + 20) << "the first frame, a step of one click and one of three";
    EXPECT_EQ(image->pixel(0, image->height - 1), Pane::footerColour + 19) << "the footer at the bottom";
    EXPECT_FALSE(hotKeys.holds(vantrel::core::KeyCode::escape, 0));
    EXPECT_FALSE(hotKeys.press(vantrel::core::KeyCode::escape, 0)) << "Escape reaches the application again";
}

TEST_F(ScrollingCaptureTest, WithoutTheWindowAgentEndsWithWhatItHasAndSaysWhy)
{
    agentAnswers = false;
    startAndSelect();
    runOut();
    ASSERT_EQ(results.size(), 1u);
    const platform::SharedImage first = result();
    ASSERT_TRUE(first) << "the first frame";
    EXPECT_EQ(first->height, 300);
    EXPECT_EQ(toasts, std::vector<std::string>{"Scrolling needs the Tervalin window agent"});
    EXPECT_FALSE(hotKeys.holds(vantrel::core::KeyCode::escape, 0));

    // One refusal alone is not the end.
    results.clear();
    toasts.clear();
    overlays.shown.clear();
    agentAnswers = true;
    // `make` installs the fixture's injector first; the one set below replaces it before the
    // capture starts.
    controller = make();
    int calls = 0;
    controller->setScrollInjector([&](double, double, std::int32_t deltaY, std::function<void(bool)> done) {
        if (deltaY != 0)
            pane.scrollClicks(-deltaY / 10, 300);
        // Odd calls are refused and even ones accepted. The parking move is call 1, so the first
        // scroll, call 2, succeeds and no two refusals follow each other. The answer is given
        // inside the call here, so the controller must also cope with one that comes before the
        // injector returns.
        done(++calls % 2 == 0);
    });
    controller->start([this](CaptureImage image) { results.push_back(pixelsOf(image)); });
    overlays.shown.back()->selected(selection);
    runOut();
    EXPECT_TRUE(toasts.empty());
    const platform::SharedImage stitched = result();
    ASSERT_TRUE(stitched);
    EXPECT_GT(stitched->height, 300);

    // No injector at all: nothing can scroll.
    results.clear();
    overlays.shown.clear();
    controller = make(false);
    controller->start([this](CaptureImage image) { results.push_back(pixelsOf(image)); });
    // Without an injector `start` reports at once, before any overlay is shown and without the
    // clock moving.
    EXPECT_EQ(results, std::vector<platform::SharedImage>{nullptr});
    EXPECT_TRUE(overlays.shown.empty());
    EXPECT_EQ(toasts, std::vector<std::string>{"Scrolling needs the Tervalin window agent"});
}

TEST_F(ScrollingCaptureTest, AFailedStillEndsTheCaptureWithWhatWasStitched)
{
    startAndSelect();
    // Enough for the first frame and one more, one click of 40 rows further; the next still is the
    // one that fails.
    scheduler.advance(platform::seconds(0.1 + 0.6));
    pane.failing = true;
    runOut();
    const platform::SharedImage partial = result();
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->height, 300 + 40);

    results.clear();
    overlays.shown.clear();
    // `failing` is still set from above, so not even the first frame can be had.
    startAndSelect();
    runOut();
    EXPECT_EQ(results, std::vector<platform::SharedImage>{nullptr}) << "failing from the first frame: nothing";
}

TEST_F(ScrollingCaptureTest, OurOwnPanelsLeaveTheScreenBeforeAFrameAndComeBackOnceAtTheEnd)
{
    panelsShown = true;
    startAndSelect();
    scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(pane.areas.empty()) << "the panel's place is drawn again first";
    // Without panels the first frame is there within 0.1 s. Here it comes between 0.1 and 0.16 s,
    // since the region needs a moment to be redrawn without them.
    scheduler.advance(platform::seconds(0.06));
    EXPECT_EQ(pane.areas.size(), 1u);
    EXPECT_EQ(restores, 0) << "the panels stay away while the pane scrolls";
    runOut();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(restores, 1);
    controller.reset();
    EXPECT_EQ(restores, 1) << "not again when the finished controller goes";

    // Ended by Escape, or by the controller going mid-way: once each.
    restores = 0;
    results.clear();
    overlays.shown.clear();
    startAndSelect();
    scheduler.advance(platform::seconds(1));
    controller->cancel();
    runOut();
    EXPECT_EQ(restores, 1);
    restores = 0;
    overlays.shown.clear();
    startAndSelect();
    scheduler.advance(platform::seconds(1));
    // Destroying the controller has to bring the panels back by itself, as no later call on the
    // queue could do it; the count is right without advancing the clock.
    controller.reset();
    EXPECT_EQ(restores, 1);

    // A selection that never began capturing hid nothing.
    restores = 0;
    controller = make();
    controller->start([](CaptureImage) {});
    // The panels are hidden only once a region has been chosen, so cancelling before that must not
    // restore anything.
    overlays.shown.back()->callbacks.cancelled();
    controller.reset();
    EXPECT_EQ(restores, 0);
}

TEST_F(ScrollingCaptureTest, DroppingTheControllerMidCaptureLetsEscapeGoAndStopsEverything)
{
    startAndSelect();
    scheduler.advance(platform::seconds(1));
    const std::size_t frames = pane.areas.size();
    controller.reset();
    EXPECT_FALSE(hotKeys.holds(vantrel::core::KeyCode::escape, 0));
    // Waits and answers queued before the controller went still come due here; none of them may
    // take another frame.
    scheduler.advance(platform::seconds(5));
    EXPECT_EQ(pane.areas.size(), frames);
}

TEST(WheelStepsTest, AimsAtNearlyHalfTheRegionPerStepWithAtLeastOneClick)
{
    struct Case {
        int height;
        int rowsPerClick;
        int clicks;
    };
    // The aim is 45 % of the height, rounded to whole clicks: 180 / 37 is 4.9, so 5, and 45 / 3 is
    // 15. 180 / 300 is 0.6 and rounds to 1, while 180 / 1000 would round to 0 and is raised to 1.
    for (const Case& row : {Case{300, 37, 4}, Case{400, 37, 5}, Case{100, 3, 15}, Case{400, 300, 1},
                            Case{400, 100, 2}, Case{400, 1000, 1}}) {
        WheelSteps steps(row.height);
        EXPECT_EQ(steps.clicks(), 1);
        steps.measured(row.rowsPerClick);
        EXPECT_EQ(steps.clicks(), row.clicks) << row.height << " rows, " << row.rowsPerClick << " per click";
        // A single click is exempt from the 70 % limit because there is no smaller step: one click
        // of 300 rows already exceeds 280.
        EXPECT_TRUE(steps.clicks() == 1 || steps.clicks() * row.rowsPerClick <= 0.7 * row.height);
        // Measured again over several clicks, the same distance per click.
        steps.measured(steps.clicks() * row.rowsPerClick);
        // `measured` takes the distance of the whole step and divides it by the clicks in that
        // step: 4 clicks that moved 148 rows are again 37 each. Taking 148 as one click would
        // shrink the next step.
        EXPECT_EQ(steps.clicks(), row.clicks);
    }
    WheelSteps steps(300);
    steps.measured(0);
    EXPECT_EQ(steps.clicks(), 1) << "a step that moved nothing tells nothing";
}

} // namespace
} // namespace tervalin::app
