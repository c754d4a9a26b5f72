// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/WindowCaptureController.h"
#include "Tervalin/Capture/WindowPickerCandidates.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include "Platform/Capture/sim/SimDisplayStills.h"
#include "Platform/Capture/sim/SimWindowStills.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervalin::app {
namespace {

using testing::FixedScreens;
using testing::numberedDesktop;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;
using vantrel::core::Point;
using vantrel::core::Rect;

// Runs a window capture from start to completion against simulated window server, stills and
// scheduler, and checks what the picker was offered and what the completion received. A test opens
// windows, starts the controller, then acts as the user through the callbacks kept in the picker's
// record. Reading the window list and taking the window's still wait for the virtual scheduler, so
// the state between two steps can be checked before running it on. The last two suites need none
// of this and call the list filter and the hit test directly.
constexpr std::int64_t ownProcess = 4242;
// Must differ from ownProcess, since windows of the controller's own process are left out of the
// offer.
constexpr pid_t otherProcess = 77;

// Shared by the overlay and the list of shown pickers, so it outlives the overlay. A test can
// still read it and call its callbacks after the controller has dropped the picker.
struct ShownPicker {
    Rect screen;
    platform::SharedImage still;
    SnipOverlays::WindowPicked picked;
    SnipOverlays::Callbacks callbacks;
    bool alive = true;
    // What it was offered, in order.
    std::vector<std::vector<PickableWindow>> offers;
};

// Pickers as records; one the controller drops is marked gone, which on a
// desktop hides it and lets the grabs go.
class RecordedPickers final : public SnipOverlays {
public:
    class Overlay final : public WindowPickerOverlay {
    public:
        explicit Overlay(std::shared_ptr<ShownPicker> shown) : shown_(std::move(shown)) {}
        // The controller owns the overlay through a unique_ptr, so clearing the flag here tells a
        // test exactly when it was let go.
        ~Overlay() override { shown_->alive = false; }
        vantrel::core::Size actionBarSize() const override { return {}; }
        void showActionBar(Point, SnipActions) override {}
        void offerWindows(std::vector<PickableWindow> candidates) override
        {
            // Appended and not replaced, so a second offer would show up as a second entry.
            shown_->offers.push_back(std::move(candidates));
        }

    private:
        std::shared_ptr<ShownPicker> shown_;
    };

    // Nothing is recorded here or in the next two, so a count of shown pickers is a count of
    // window pickers.
    std::unique_ptr<SnipOverlay> showSelection(const Rect&, platform::SharedImage, SelectionFinished,
                                               Callbacks) override
    {
        return nullptr;
    }
    std::unique_ptr<SnipOverlay> showStill(const Rect&, platform::SharedImage, Callbacks) override { return nullptr; }
    std::unique_ptr<SnipOverlay> showPresented(const Rect&, platform::SharedImage, const Rect&, Callbacks) override
    {
        return nullptr;
    }
    std::unique_ptr<WindowPickerOverlay> showWindowPicker(const Rect& screen, platform::SharedImage still,
                                                          WindowPicked picked, Callbacks callbacks) override
    {
        // The values follow the order of the members, ending with alive as true and no offers yet.
        // The callbacks are kept unexamined for the test to call.
        shown.push_back(std::make_shared<ShownPicker>(
            ShownPicker{screen, std::move(still), std::move(picked), std::move(callbacks), true, {}}));
        return std::make_unique<Overlay>(shown.back());
    }

    // Needs at least one shown picker, as back() on an empty vector is undefined. The reference
    // survives later pickers because the vector holds pointers, not the records themselves.
    ShownPicker& last() { return *shown.back(); }
    std::vector<std::shared_ptr<ShownPicker>> shown;
};

platform::CapturedImage solid(int width, int height, std::uint32_t colour)
{
    // Widening the width first makes the product a size_t: 640 by 480 gives 307200 pixels of the
    // one colour.
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

class WindowCaptureControllerTest : public ::testing::Test {
protected:
    // Builds a further controller on the same simulated services, so a test can start afresh while
    // windows, stills and recorded pickers stay.
    std::shared_ptr<WindowCaptureController> make()
    {
        return std::make_shared<WindowCaptureController>(WindowCaptureController::Services{
            scheduler.mainQueue(), listQueue, windowServer, windowStills, displayStills, screens, overlays, ownProcess});
    }

    // An ordinary window of another program, in front of those before it,
    // with its still.
    std::uint32_t openWindow(Rect frame, std::uint32_t colour)
    {
        const auto number = windowServer.open(
            {.ownerPID = otherProcess, .x = frame.minX(), .y = frame.minY(), .width = frame.width(),
             .height = frame.height()});
        // The still goes under the number the server gave out, one pixel for each unit of the
        // frame. The colour then tells which window was captured.
        windowStills.show(static_cast<std::uint32_t>(number),
                          solid(static_cast<int>(frame.width()), static_cast<int>(frame.height()), colour));
        return static_cast<std::uint32_t>(number);
    }

    void start()
    {
        // Each completion adds an entry, so the size of results also shows a completion that was
        // called twice or not at all.
        controller->start([this](CaptureImage image) { results.push_back(pixelsOf(image)); });
    }

    platform::VirtualScheduler scheduler;
    // Work on this queue waits for the scheduler, which lets a test act between the start and the
    // arrival of the window list.
    std::shared_ptr<platform::Queue> listQueue = scheduler.makeSerialQueue("window-list");
    platform::SimWindowServerList windowServer;
    platform::SimWindowStills windowStills;
    // Wide enough for both screens the tests meet: 1600 for the first and 800 for the one to its
    // right make 2400.
    platform::SimDisplayStills displayStills{numberedDesktop(2400, 900)};
    FixedScreens screens;
    RecordedPickers overlays;
    // Declared after everything make() hands over, so those members exist when it is built and are
    // still there when it is destroyed.
    std::shared_ptr<WindowCaptureController> controller = make();
    // What the completion got, in order; none for a capture without image.
    std::vector<platform::SharedImage> results;
};

TEST_F(WindowCaptureControllerTest, AClickedWindowIsCapturedWholeAfterThePickerIsGone)
{
    const auto back = openWindow(Rect(100, 100, 500, 400), 0xFF112233);
    const auto front = openWindow(Rect(300, 200, 640, 480), 0xFF445566);
    const auto minimised = openWindow(Rect(0, 0, 800, 600), 0xFF778899);
    // Opened last and so in front of the others, yet it must be missing from the offer because it
    // is off screen.
    windowServer.setOnScreen(minimised, false);
    start();
    ASSERT_EQ(overlays.shown.size(), 1u);
    ShownPicker& picker = overlays.last();
    EXPECT_TRUE(picker.offers.empty()) << "shown before the window list is read";
    scheduler.runUntilIdle();
    EXPECT_EQ(picker.offers, (std::vector<std::vector<PickableWindow>>{
                                 {{front, Rect(300, 200, 640, 480)}, {back, Rect(100, 100, 500, 400)}}}))
        << "once, front to back";
    EXPECT_EQ(picker.screen, Rect(0, 0, 1600, 900));
    EXPECT_EQ(displayStills.lastArea(), (platform::PixelArea{0, 0, 1600, 900}));
    EXPECT_FALSE(displayStills.lastShowedCursor()) << "the real pointer is over the picker";

    // The picker goes at once while the still waits for the scheduler. Taking the still in the
    // same call would risk having the picker in the picture.
    picker.picked(front);
    EXPECT_FALSE(picker.alive) << "hidden before the still";
    EXPECT_TRUE(windowStills.asked().empty());
    EXPECT_TRUE(results.empty());
    scheduler.runUntilIdle();

    EXPECT_EQ(windowStills.asked(), std::vector<std::uint32_t>{front});
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    // The front window's colour and its 640 by 480 frame show that neither the back window nor a
    // piece of the screen was taken.
    EXPECT_EQ(*results[0], solid(640, 480, 0xFF445566)) << "at its full size";
    EXPECT_FALSE(controller->isPicking());
}

TEST_F(WindowCaptureControllerTest, AWindowThatClosedBeforeTheClickGivesNoImage)
{
    const auto gone = openWindow(Rect(100, 100, 500, 400), 0xFF112233);
    start();
    // The window closes; another now lies where it was.
    windowServer.close(gone);
    windowStills.close(gone);
    // It has the same frame but another number and colour, so a capture that looked up the place
    // again would return this one.
    openWindow(Rect(100, 100, 500, 400), 0xFF998877);

    // The scheduler has not run yet, so the pick also comes before the window list was offered.
    overlays.last().picked(gone);
    scheduler.runUntilIdle();
    EXPECT_EQ(windowStills.asked(), std::vector<std::uint32_t>{gone}) << "the clicked window, not what lies there";
    EXPECT_EQ(results, std::vector<platform::SharedImage>{nullptr});
    EXPECT_FALSE(overlays.last().alive);
}

TEST_F(WindowCaptureControllerTest, EveryOtherWayOutEndsOnceWithoutAnImage)
{
    // The lambdas look up the last picker when they are called, so in each round they act on the
    // one just shown.
    const std::vector<std::pair<std::string, std::function<void()>>> ways{
        {"Escape", [this] { overlays.last().callbacks.cancelled(); }},
        {"grab refused", [this] { overlays.last().callbacks.grabRefused(); }},
    };
    const auto window = openWindow(Rect(100, 100, 500, 400), 0xFF112233);
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        results.clear();
        // Replacing the controller gives each round a capture that has not ended yet.
        controller = make();
        start();
        way();
        // Checked before the scheduler runs: these endings reach the completion within the call
        // itself.
        EXPECT_EQ(results, std::vector<platform::SharedImage>{nullptr});
        EXPECT_FALSE(overlays.last().alive);
        // Anything later changes nothing.
        overlays.last().picked(window);
        // The record still holds the callbacks of the dropped picker, so late events can be
        // played. They must neither ask for a still nor answer a second time.
        overlays.last().callbacks.cancelled();
        scheduler.runUntilIdle();
        EXPECT_EQ(results.size(), 1u);
        // The simulated stills live through both rounds, so an empty list covers the earlier round
        // too.
        EXPECT_TRUE(windowStills.asked().empty());
        EXPECT_TRUE(overlays.last().offers.empty()) << "the list read since is offered to no picker";
    }
}

TEST_F(WindowCaptureControllerTest, OnlyTheScreenUnderThePointerIsCovered)
{
    // The second screen spans 1600 to 2400, so 1700 lies 100 inside it.
    screens.pointerAt = {1700, 100};
    // The window spans 1500 to 1800, leaving 100 on the first screen and 200 on the covered one.
    openWindow(Rect(1500, 50, 300, 200), 0xFF112233);
    start();
    ASSERT_EQ(overlays.shown.size(), 1u);
    EXPECT_EQ(overlays.last().screen, Rect(1600, 0, 800, 600));
    EXPECT_EQ(displayStills.lastArea(), (platform::PixelArea{1600, 0, 800, 600}));
    ASSERT_TRUE(overlays.last().still);
    // The still's first pixel is number 1600 of the desktop, which shows that the cut begins at
    // the screen's left edge and not at 0.
    EXPECT_EQ(overlays.last().still->pixel(0, 0), 0xFF000000u | 1600u);
    scheduler.runUntilIdle();
    ASSERT_EQ(overlays.last().offers.size(), 1u);
    EXPECT_EQ(overlays.last().offers[0].size(), 1u) << "a window partly on it is offered";
}

TEST_F(WindowCaptureControllerTest, WithoutAScreenOrItsStillNothingIsShown)
{
    screens.screens.clear();
    start();
    EXPECT_EQ(results, std::vector<platform::SharedImage>{nullptr});
    EXPECT_TRUE(overlays.shown.empty());

    screens.screens = {Rect(0, 0, 1600, 900)};
    // Now there is a screen but no still of it. The capture must end the same way, again before
    // the scheduler runs.
    displayStills.setFailing(true);
    results.clear();
    controller = make();
    start();
    EXPECT_EQ(results, std::vector<platform::SharedImage>{nullptr});
    EXPECT_TRUE(overlays.shown.empty());
}

TEST_F(WindowCaptureControllerTest, ReleasedWhilePickingItHidesThePickerAndCallsNothing)
{
    const auto window = openWindow(Rect(100, 100, 500, 400), 0xFF112233);
    start();
    ShownPicker& picker = overlays.last();
    picker.picked(window);
    // Released between the pick and its still. The work already queued must neither take the still
    // nor call the completion, whose owner may be gone by then.
    controller.reset();
    scheduler.runUntilIdle();
    EXPECT_FALSE(picker.alive);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(windowStills.asked().empty());
}

// The bounds are any JSON value, so a case can pass a malformed frame through the same builder.
Value entry(std::int64_t number, std::int64_t owner, std::int64_t layer, Value bounds)
{
    return Object{{"windowNumber", number}, {"ownerPID", owner}, {"layer", layer}, {"bounds", std::move(bounds)}};
}

Value rect(double x, double y, double width, double height)
{
    return Object{{"X", x}, {"Y", y}, {"Width", width}, {"Height", height}};
}

TEST(WindowPickerCandidatesTest, OnlyOrdinaryWindowsOfOtherProgramsAtLeast40By40AreOffered)
{
    struct Case {
        std::string name;
        Value entry;
        bool offered;
    };
    // A copy of a good entry loses one key, so that key alone can be the reason for its rejection.
    Object missingNumber = entry(1, 7, 0, rect(0, 0, 100, 100)).asObject();
    missingNumber.erase("windowNumber");
    Object missingOwner = entry(1, 7, 0, rect(0, 0, 100, 100)).asObject();
    missingOwner.erase("ownerPID");
    Object textHeight = rect(0, 0, 100, 100).asObject();
    // Text that reads as a number still does not count as one.
    textHeight["Height"] = "100";
    const std::vector<Case> cases{
        {"an ordinary window", entry(1, 7, 0, rect(10, 20, 300, 200)), true},
        {"exactly 40 by 40", entry(1, 7, 0, rect(0, 0, 40, 40)), true},
        {"39 wide", entry(1, 7, 0, rect(0, 0, 39, 100)), false},
        {"39 high", entry(1, 7, 0, rect(0, 0, 100, 39)), false},
        {"our own", entry(1, ownProcess, 0, rect(0, 0, 300, 200)), false},
        {"a panel above the windows", entry(1, 7, 3, rect(0, 0, 300, 200)), false},
        {"a dock", entry(1, 7, 20, rect(0, 0, 300, 200)), false},
        {"no number", missingNumber, false},
        {"a negative number", entry(-1, 7, 0, rect(0, 0, 300, 200)), false},
        {"no owner", missingOwner, false},
        {"a frame without a number for its height", entry(1, 7, 0, textHeight), false},
        {"no frame", Object{{"windowNumber", 1}, {"ownerPID", 7}, {"layer", 0}}, false},
        {"not a dictionary", Value(Array{}), false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Each entry stands alone in its list, so the count of 1 or 0 speaks for that entry only.
        EXPECT_EQ(pickableWindows(Value(Array{each.entry}), ownProcess).size(), each.offered ? 1u : 0u);
    }
    EXPECT_TRUE(pickableWindows(std::nullopt, ownProcess).empty());
    EXPECT_TRUE(pickableWindows(Value(Object{}), ownProcess).empty()) << "not a list";
}

TEST(WindowPickerCandidatesTest, TheFrontmostWindowUnderThePointerIsTheOne)
{
    // Listed front to back. The front one covers 300 to 700 across and 200 to 500 down, the back
    // one 100 to 600 and 100 to 500.
    const std::vector<PickableWindow> candidates{{3, Rect(300, 200, 400, 300)}, {1, Rect(100, 100, 500, 400)}};
    EXPECT_EQ(frontmostWindowAt(candidates, {350, 250}), candidates[0]) << "where both lie";
    EXPECT_EQ(frontmostWindowAt(candidates, {150, 150}), candidates[1]);
    EXPECT_EQ(frontmostWindowAt(candidates, {300, 200}), candidates[0]) << "its top-left edge is its own";
    EXPECT_EQ(frontmostWindowAt(candidates, {650, 450}), candidates[0]) << "only the front one reaches here";
    // A frame holds its left and top edge but not its right one: 300 is inside and 700 is outside.
    // The back window ends at 600 and cannot answer either.
    EXPECT_FALSE(frontmostWindowAt(candidates, {700, 300})) << "its right edge is not";
    EXPECT_FALSE(frontmostWindowAt(candidates, {50, 50}));
}

} // namespace
} // namespace tervalin::app
