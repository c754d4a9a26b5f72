// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/Snapping/SnappingTestDesktop.h"

#include "TervalinWindowAgent/ReservedEdge/TaskbarReservedEdge.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using platform::seconds;
using vantrel::core::Rect;
using vantrel::core::TaskbarDisplayMode;
using vantrel::core::TaskbarPosition;
using vantrel::core::VantrelConfig;

VantrelConfig stripAt(TaskbarPosition position, TaskbarDisplayMode mode = TaskbarDisplayMode::mainDisplay)
{
    auto config = testing::windowsModeOn();
    config.taskbar.position = position;
    config.taskbar.displayMode = mode;
    return config;
}

// The two-display desktop with the watch started by the configuration, on a
// clock that the test moves.
struct EdgeDesktop : testing::SnappingDesktop {
    platform::ScopedLogCapture logs;

    explicit EdgeDesktop(const VantrelConfig& config, platform::SimWindowSpec spec = {.title = "notes"})
        : SnappingDesktop(std::move(spec))
    {
        apply(config);
    }

    void wait(double secondsToWait) { world.scheduler.advance(seconds(secondsToWait)); }

    int corrections() const
    {
        int count = 0;
        for (const auto& record : logs.records())
            count += record.message.starts_with("RESV correct") ? 1 : 0;
        return count;
    }
};

struct StripCase {
    const char* name;
    VantrelConfig config;
    // Where the user leaves the window, over the strip.
    Rect restingPlace;
    // Each step of the user's moves, along the strip.
    double stepX;
    double stepY;
    Rect corrected;
};

void PrintTo(const StripCase& strip, std::ostream* out) { *out << strip.name; }

class ReservedEdgeStrips : public ::testing::TestWithParam<StripCase> {};

// The moves come 0.15 s apart, and the watch's timer fires 0.02 s after the
// look that followed a move, just before the next move: two looks then see
// one frame, but too close together to prove the window is at rest (without
// the mend, the timer's look would correct the moving window).
TEST_P(ReservedEdgeStrips, AWindowMovedOverTheStripIsLeftAloneUntilItRestsAndThenPutOnTheReservedEdge)
{
    const auto& strip = GetParam();
    EdgeDesktop desk(strip.config);
    constexpr int moves = 20;
    auto placeAt = [&](int step) {
        desk.place({strip.restingPlace.minX() - strip.stepX * (moves - step),
                    strip.restingPlace.minY() - strip.stepY * (moves - step), strip.restingPlace.width(),
                    strip.restingPlace.height()});
    };
    // The watch started with the desktop; its timer fires every 0.6 s from
    // then on, at 0.01 s before a move.
    desk.wait(0.01);
    for (int step = 0; step <= moves; ++step) {
        placeAt(step);
        const Rect placed = desk.frame();
        desk.wait(0.15);
        ASSERT_EQ(desk.frame(), placed) << "corrected while still moving, after step " << step;
    }
    EXPECT_EQ(desk.frame(), strip.restingPlace);
    desk.wait(0.3);
    EXPECT_EQ(desk.frame(), strip.corrected);
    EXPECT_EQ(desk.corrections(), 1);
    // Off the strip now: nothing more to do.
    desk.wait(3);
    EXPECT_EQ(desk.corrections(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ReservedEdgeStrips,
    ::testing::Values(
        // The window keeps its top and loses the overlap.
        StripCase{"Bottom", stripAt(TaskbarPosition::bottom), {300, 20, 800, 600}, 10, 0, {300, 52, 800, 568}},
        StripCase{"Left", stripAt(TaskbarPosition::left), {30, 100, 800, 600}, 0, 10, {72, 100, 758, 600}},
        StripCase{"Right", stripAt(TaskbarPosition::right), {600, 100, 800, 600}, 0, 10, {600, 100, 768, 600}},
        // A window too short to lose the overlap moves up whole.
        StripCase{"BottomMovingUpWhole", stripAt(TaskbarPosition::bottom), {300, -200, 800, 400}, 10, 0,
                  {300, 52, 800, 400}},
        StripCase{"SecondaryDisplay", stripAt(TaskbarPosition::bottom, TaskbarDisplayMode::everyDisplay),
                  {1600, 20, 800, 500}, 10, 0, {1600, 52, 800, 468}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReservedEdge, AWindowDraggedWithTheButtonHeldIsLeftAloneUntilReleased)
{
    EdgeDesktop desk(stripAt(TaskbarPosition::bottom));
    desk.world.input.send(platform::InputEvent::mouse(platform::InputEventType::leftMouseDown, {500, 500}));
    desk.place({300, 20, 800, 600});
    desk.wait(3);
    EXPECT_EQ(desk.frame(), (Rect{300, 20, 800, 600}));

    desk.world.input.send(platform::InputEvent::mouse(platform::InputEventType::leftMouseUp, {500, 880}));
    desk.wait(0.7);
    EXPECT_EQ(desk.frame(), (Rect{300, 52, 800, 568}));
}

// A look at a desktop where no window lies over the strip asks nothing of
// the pointer: on X each question is a round trip that wakes the agent, and
// the timer looks almost twice a second for as long as the strip is on.
// The buttons are asked about only when a window would be corrected.
TEST(ReservedEdge, TheLooksAskAboutTheMouseButtonsOnlyWhenAWindowLiesOverTheStrip)
{
    EdgeDesktop desk(stripAt(TaskbarPosition::bottom));
    desk.place({300, 100, 800, 600});
    desk.wait(0.2);
    const auto before = desk.world.input.buttonQueries();
    desk.wait(6);
    EXPECT_EQ(desk.world.input.buttonQueries(), before) << "ten looks at a window clear of the strip";

    desk.place({300, 20, 800, 600});
    desk.wait(0.7);
    EXPECT_GT(desk.world.input.buttonQueries(), before);
    EXPECT_EQ(desk.frame(), (Rect{300, 52, 800, 568}));
}

// While the window stays clear of the strip the timer's looks read nothing
// of the desktop; a configuration that moves the strip under the window is
// a change no window announces, and the next tick looks again.
TEST(ReservedEdge, AStripMovedUnderAWindowAtRestPushesTheWindowOffIt)
{
    EdgeDesktop desk(stripAt(TaskbarPosition::bottom));
    desk.place({30, 100, 800, 600});
    desk.wait(3);
    ASSERT_EQ(desk.frame(), (Rect{30, 100, 800, 600}));

    desk.apply(stripAt(TaskbarPosition::left));
    desk.wait(1.5);
    EXPECT_EQ(desk.frame(), (Rect{72, 100, 758, 600}));
}

using Screens = std::vector<platform::DisplayScreen>;

// The fixture's two displays: the primary one with a 25-point menu bar, the
// second one all usable.
const platform::DisplayScreen primary{1, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1};
const platform::DisplayScreen secondary{2, {1440, 0, 1200, 800}, {1440, 0, 1200, 800}, 1};
// The second one as high as the primary, so that screen space stays where
// it is whichever of them leads.
const platform::DisplayScreen secondaryAsHigh{2, {1440, 0, 1200, 900}, {1440, 0, 1200, 900}, 1};

struct DisplayChangeCase {
    const char* name;
    VantrelConfig config;
    // The displays while the window comes to rest.
    Screens before;
    // Where it rests, clear of the strip, or on a display without one.
    Rect restingPlace;
    // The displays after the change, which the desktop announces to no
    // window.
    Screens after;
    // Where the window goes then: off the strip.
    Rect corrected;
};

void PrintTo(const DisplayChangeCase& change, std::ostream* out) { *out << change.name; }

class ReservedEdgeDisplayChanges : public ::testing::TestWithParam<DisplayChangeCase> {};

// No window moves when its display does, so the observer announces nothing:
// a change of the displays must reach the watch on its own, and a window it
// left over the strip is put off it within a second, as one the user left
// there. Before the mend the watch looked at nothing while the window had
// been clear of the strip, until the window itself moved.
TEST_P(ReservedEdgeDisplayChanges, AWindowAtRestThatADisplayChangeLeavesOverTheStripIsPutOffIt)
{
    const auto& change = GetParam();
    EdgeDesktop desk(change.config);
    desk.desktop.displays().setScreens(change.before);
    desk.place(change.restingPlace);
    desk.wait(3);
    ASSERT_EQ(desk.frame(), change.restingPlace);
    ASSERT_EQ(desk.corrections(), 0);

    desk.desktop.displays().setScreens(change.after);
    desk.wait(1);
    // Screen space turns over on the top edge of the first display.
    const auto ax = desk.desktop.window(desk.window.number)->frame;
    const Rect frame = vantrel::core::DisplayCoordinateConverter{change.after.front().frame.height}.cocoaFrame(
        {ax.origin.x, ax.origin.y, ax.size.width, ax.size.height});
    EXPECT_EQ(frame, change.corrected);
    EXPECT_EQ(desk.corrections(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReservedEdgeDisplayChanges,
    ::testing::Values(
        // 1280 by 720 now: the window's bottom, where it was, lies 80 points
        // below the display's.
        DisplayChangeCase{"ALowerResolution",
                          stripAt(TaskbarPosition::bottom),
                          {primary, secondary},
                          {300, 100, 800, 600},
                          {{1, {0, 0, 1280, 720}, {0, 0, 1280, 695}, 1}, secondary},
                          {300, 52, 800, 468}},
        // A dock takes the bottom 100 points: the strip's edge is above it.
        DisplayChangeCase{"APanelsStrut",
                          stripAt(TaskbarPosition::bottom),
                          {primary, secondary},
                          {300, 60, 800, 600},
                          {{1, {0, 0, 1440, 900}, {0, 100, 1440, 775}, 1}, secondary},
                          {300, 100, 800, 560}},
        // Twice the pixels a point: the strip is 104 pixels high.
        DisplayChangeCase{"AScale",
                          stripAt(TaskbarPosition::bottom),
                          {primary, secondary},
                          {300, 60, 800, 600},
                          {{1, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 2}, secondary},
                          {300, 104, 800, 556}},
        // The window lay beyond the only display; the new one under it
        // carries a strip too.
        DisplayChangeCase{"AMonitorAdded",
                          stripAt(TaskbarPosition::bottom, TaskbarDisplayMode::everyDisplay),
                          {primary},
                          {1500, 20, 800, 500},
                          {primary, secondary},
                          {1500, 52, 800, 468}},
        // The other display became the primary one, and the strip moved to
        // it, under the window.
        DisplayChangeCase{"TheStripMovingToAnotherDisplay",
                          stripAt(TaskbarPosition::bottom),
                          {primary, secondaryAsHigh},
                          {1600, 20, 800, 500},
                          {secondaryAsHigh, primary},
                          {1600, 52, 800, 468}}),
    [](const auto& row) { return std::string(row.param.name); });

struct AloneCase {
    const char* name;
    VantrelConfig config;
    Rect frame;
};

void PrintTo(const AloneCase& alone, std::ostream* out) { *out << alone.name; }

class ReservedEdgeLeavesAlone : public ::testing::TestWithParam<AloneCase> {};

TEST_P(ReservedEdgeLeavesAlone, NeverTouchesTheWindow)
{
    const auto& alone = GetParam();
    EdgeDesktop desk(alone.config);
    desk.place(alone.frame);
    desk.wait(5);
    EXPECT_EQ(desk.frame(), alone.frame);
    EXPECT_EQ(desk.corrections(), 0);
}

VantrelConfig taskbarOff()
{
    auto config = stripAt(TaskbarPosition::bottom);
    config.taskbar.enabled = false;
    return config;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ReservedEdgeLeavesAlone,
    ::testing::Values(
        AloneCase{"FourPointsOverlapIsAllowed", stripAt(TaskbarPosition::bottom), {300, 48, 800, 600}},
        // 0.4 of the 875-point visible height is 350.
        AloneCase{"ASmallWindow", stripAt(TaskbarPosition::bottom), {300, 20, 800, 340}},
        AloneCase{"AFullScreenWindow", stripAt(TaskbarPosition::bottom), {1, 0, 1440, 899}},
        AloneCase{"OnADisplayWithoutTheStrip", stripAt(TaskbarPosition::bottom), {1600, 20, 800, 500}},
        AloneCase{"WithTheTaskbarOff", taskbarOff(), {300, 20, 800, 600}}),
    [](const auto& row) { return std::string(row.param.name); });

// When the corrections were made, on the clock, watched in steps of 0.05 s.
std::vector<double> correctionTimes(EdgeDesktop& desk, double span)
{
    std::vector<double> times;
    int seen = desk.corrections();
    for (double elapsed = 0; elapsed < span; elapsed += 0.05) {
        desk.wait(0.05);
        for (; seen < desk.corrections(); ++seen)
            times.push_back(platform::toSeconds(desk.world.scheduler.uptime()));
    }
    return times;
}

// A correction the application does not take (the window springs back, or
// stays) is tried again while the window stays where it is, each time
// waiting twice as long, up to a minute: the agent neither fights the
// application every second nor gives up on the window for good. Before the
// mend it never tried again until the user moved the window.
TEST(ReservedEdge, ACorrectionTheApplicationDoesNotTakeIsTriedAgainLessAndLessOften)
{
    EdgeDesktop desk(stripAt(TaskbarPosition::bottom));
    desk.desktop.setFrameWrites(desk.window.number, platform::SimFrameWrites::ignored);
    desk.place({300, 20, 800, 600});
    const auto times = correctionTimes(desk, 260);
    ASSERT_GE(times.size(), 9u);
    // Each wait is at least its share and at most one look of the timer
    // (0.6 s) longer.
    const std::vector<double> waits{1, 2, 4, 8, 16, 32, 60, 60};
    for (std::size_t index = 0; index < waits.size(); ++index) {
        const double gap = times[index + 1] - times[index];
        EXPECT_GE(gap, waits[index] - 1e-9) << "try " << index + 2;
        EXPECT_LE(gap, waits[index] + 0.65) << "try " << index + 2;
    }
    EXPECT_EQ(desk.frame(), (Rect{300, 20, 800, 600}));

    // Moved by the user, it starts over: tried at once, and the application
    // now takes it.
    desk.desktop.setFrameWrites(desk.window.number, platform::SimFrameWrites::accepted);
    const int before = desk.corrections();
    desk.place({200, 10, 800, 600});
    desk.wait(1);
    EXPECT_EQ(desk.corrections(), before + 1);
    EXPECT_EQ(desk.frame(), (Rect{200, 52, 800, 558}));
}

TEST(ReservedEdge, AfterTheWindowMovesTheRetriesStartOverAtOneSecond)
{
    EdgeDesktop desk(stripAt(TaskbarPosition::bottom));
    desk.desktop.setFrameWrites(desk.window.number, platform::SimFrameWrites::ignored);
    desk.place({300, 20, 800, 600});
    ASSERT_GE(correctionTimes(desk, 20).size(), 4u) << "by now it waits 8 s between tries";

    desk.place({200, 10, 800, 600});
    const auto times = correctionTimes(desk, 3);
    ASSERT_EQ(times.size(), 2u) << "at once, and a second later";
    EXPECT_GE(times[1] - times[0], 1 - 1e-9);
    EXPECT_LE(times[1] - times[0], 1.65);
}

TEST(ReservedEdge, SwitchingTheTaskbarOffStopsTheWatchAndOnStartsItAgain)
{
    EdgeDesktop desk(stripAt(TaskbarPosition::bottom));
    EXPECT_TRUE(desk.controller->reservedEdge().isWatching());
    EXPECT_EQ(desk.controller->reservedEdge().observedApplication(), desk.editor);
    EXPECT_EQ(desk.desktop.accessibility().observerCount(desk.editor), 1u);

    desk.apply(taskbarOff());
    EXPECT_FALSE(desk.controller->reservedEdge().isWatching());
    EXPECT_EQ(desk.desktop.accessibility().observerCount(desk.editor), 0u);
    desk.place({300, 20, 800, 600});
    desk.wait(3);
    EXPECT_EQ(desk.frame(), (Rect{300, 20, 800, 600}));

    desk.apply(stripAt(TaskbarPosition::bottom));
    EXPECT_TRUE(desk.controller->reservedEdge().isWatching());
    desk.wait(0.5);
    EXPECT_EQ(desk.frame(), (Rect{300, 52, 800, 568}));
}

TEST(ReservedEdge, TheObserverFollowsTheApplicationInFront)
{
    EdgeDesktop desk(stripAt(TaskbarPosition::bottom));
    const auto browser = desk.desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
    const auto page = desk.desktop.openWindow(browser, {.title = "page", .frame = desk.toAccessibility({100, 300, 900, 500})});
    desk.desktop.activate(browser);
    desk.wait(0.01);
    EXPECT_EQ(desk.controller->reservedEdge().observedApplication(), browser);
    EXPECT_EQ(desk.desktop.accessibility().observerCount(desk.editor), 0u);

    // Its window dragged over the strip is noticed at once, not at the
    // next tick.
    desk.wait(0.58);
    desk.desktop.moveWindow(page.number, desk.toAccessibility({100, 0, 900, 500}));
    desk.wait(0.35);
    EXPECT_EQ(desk.frameOf(page.number), (Rect{100, 52, 900, 448}));
}

} // namespace
} // namespace tervalin::window_agent
