// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/CapturePixels.h"
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/SnippingController.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include "Platform/Capture/sim/SimDisplayStills.h"
#include "Platform/Pasteboard/PasteboardTypes.h"
#include "Platform/Pasteboard/sim/SimPasteboard.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tervalin::app {
namespace {

using testing::CaptureTestWorld;
using testing::FixedScreens;
using testing::numberedDesktop;
using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

// The settings model's side, writing down what the controller asks of it.
class RecordingHost final : public SnipHost {
public:
    void requestScreenRecordingAccess() override { events.push_back("access"); }
    // Records no event and reports that nothing was written, so a call to this leaves no trace in
    // the events.
    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot&, const std::filesystem::path&) override
    {
        return std::nullopt;
    }
    bool copyToClipboard() const override { return copy; }
    bool saveToFile() const override { return save; }
    bool captureCursor() const override { return cursor; }
    bool hideDesktopIcons() const override { return false; }
    void setLastScreenshot(platform::SharedImage image) override { last = std::move(image); }
    void setActiveHistoryEntry(std::optional<std::string> id) override { active = std::move(id); }
    std::optional<std::string> activeHistoryEntry() const override { return active; }
    // The event carries the image's width, which lets a test tell the crop from the whole desktop:
    // a 100 pixel wide region gives "save 100", not "save 2400".
    void saveScreenshotToDefaultFolder(EncodedScreenshot& capture) override
    {
        events.push_back("save " + std::to_string(capture.image()->width));
    }
    void promptSaveScreenshot(std::shared_ptr<EncodedScreenshot> capture) override
    {
        events.push_back("prompt " + std::to_string(capture->image()->width));
    }
    void playSuccessSound() override { events.push_back("success"); }
    void playFailureSound() override { events.push_back("failure"); }

    // These switches start off, so a test sees a copy, an automatic save or a cursor only after
    // turning it on.
    bool copy = false;
    bool save = false;
    bool cursor = false;
    platform::SharedImage last;
    std::optional<std::string> active;
    // Sounds, saves, prompts, access requests and focus changes share one list, so a test can
    // check their order as well as their presence.
    std::vector<std::string> events;
};

// One overlay as the controller asked for it. The record is shared between the list of shown
// overlays and the handle the controller owns, so a test can still read it after the controller
// has dropped the handle.
struct ShownOverlay {
    std::string kind;
    Rect screen;
    platform::SharedImage image;
    Rect frame;
    // Set for a "selection" overlay alone. In the other kinds it is an empty function, and calling
    // it would throw.
    SnipOverlays::SelectionFinished finished;
    SnipOverlays::Callbacks callbacks;
    // Stays empty until the controller places the action bar, which also fills in the actions
    // below.
    std::optional<Point> barOrigin;
    SnipActions actions;
    bool alive = true;
};

// Overlays as records; an overlay the controller drops is marked gone,
// which on a desktop lets the grabs go.
class RecordedOverlays final : public SnipOverlays {
public:
    class Overlay final : public SnipOverlay {
    public:
        explicit Overlay(std::shared_ptr<ShownOverlay> shown) : shown_(std::move(shown)) {}
        // The record outlives this handle, so the flag can be read after the controller has let
        // go. This is how the tests see a dismissal.
        ~Overlay() override { shown_->alive = false; }
        // The expected bar positions in the tests follow from this fixed size. Centred on a 1600
        // wide monitor, for example, the bar starts at (1600 - 300) / 2 = 650.
        Size actionBarSize() const override { return {300, 52}; }
        void showActionBar(Point origin, SnipActions actions) override
        {
            shown_->barOrigin = origin;
            shown_->actions = std::move(actions);
        }

    private:
        std::shared_ptr<ShownOverlay> shown_;
    };

    std::unique_ptr<SnipOverlay> showSelection(const Rect& screen, platform::SharedImage still,
                                               SelectionFinished finished, Callbacks callbacks) override
    {
        return make({"selection", screen, std::move(still), {}, std::move(finished), std::move(callbacks), {}, {}, true});
    }
    std::unique_ptr<SnipOverlay> showStill(const Rect& screen, platform::SharedImage still,
                                           Callbacks callbacks) override
    {
        return make({"still", screen, std::move(still), {}, {}, std::move(callbacks), {}, {}, true});
    }
    std::unique_ptr<SnipOverlay> showPresented(const Rect& screen, platform::SharedImage image, const Rect& frame,
                                               Callbacks callbacks) override
    {
        return make({"presented", screen, std::move(image), frame, {}, std::move(callbacks), {}, {}, true});
    }

    // Needs at least one overlay to have been shown. The reference survives later overlays,
    // because the vector holds pointers and growing it doesn't move the records.
    ShownOverlay& last() { return *shown.back(); }
    std::vector<std::shared_ptr<ShownOverlay>> shown;

private:
    std::unique_ptr<SnipOverlay> make(ShownOverlay overlay)
    {
        shown.push_back(std::make_shared<ShownOverlay>(std::move(overlay)));
        return std::make_unique<Overlay>(shown.back());
    }
};

class SnippingControllerTest : public ::testing::Test {
protected:
    SnippingControllerTest()
    {
        // The history must exist before the controller is made, since make() passes the controller
        // a plain pointer to it.
        history = std::make_unique<ScreenshotHistoryStore>(
            ScreenshotHistoryStore::Services{*world.files, *world.defaults, world.codec, world.scheduler},
            world.home.root() / "History");
        controller = make();
    }

    // Builds a new controller over the fixture's existing fakes. Tests call it again to start a
    // case with a fresh controller, while the host's events, the history and the shown overlays
    // carry over from the case before.
    std::shared_ptr<SnippingController> make()
    {
        // The callbacks left empty here are assigned by name below. They capture the fixture
        // rather than the controller, so they still work once the controller is gone.
        SnippingController::Services services{world.scheduler.mainQueue(), stills, screens, overlays, pasteboard,
                                              world.codec, history.get(), {}, {}, {}, {}, {}, {}};
        // Answers whether there was a panel to hide. The count rises either way, so it counts
        // requests, not panels that went away.
        services.hideOwnPanels = [this] {
            ++panelHides;
            if (!panelsShown)
                return false;
            panelsShown = false;
            panelsHiddenForCapture = true;
            return true;
        };
        // Brings back just what a capture had hidden: with nothing hidden the panels stay off. The
        // count rises on every call, which exposes a second restore that would otherwise change
        // nothing.
        services.restoreOwnPanels = [this] {
            ++panelRestores;
            panelsShown = panelsShown || std::exchange(panelsHiddenForCapture, false);
        };
        // Reports at once that the panels are gone, or, with panelsLeaveLate set, parks the
        // completion until the test runs it.
        services.ownPanelsOffScreen = [this](std::function<void()> done) {
            if (panelsLeaveLate)
                panelsLeaving.push_back(std::move(done));
            else
                done();
        };
        services.openEditor = [this](EditorHandoff handoff) { editors.push_back(std::move(handoff)); };
        services.pin = [this](platform::SharedImage image) { pinned.push_back(std::move(image)); };
        services.focusBegin = [this] { host->events.push_back("focus begin"); };
        services.focusEnd = [this] { host->events.push_back("focus end"); };
        return std::make_shared<SnippingController>(host, std::move(services));
    }

    // A region snip up to its finished selection.
    ShownOverlay& selectRegion(Rect selection, Point mouseUp)
    {
        controller->startRegionSnip();
        // The still arrives through the scheduler, so the overlay exists only once the queue has
        // run. Without this, last() would read an empty list or an earlier overlay.
        world.scheduler.runUntilIdle();
        EXPECT_EQ(overlays.last().kind, "selection");
        // Stands for the mouse being released. If the selection is accepted, the controller places
        // the bar on this same record, so the returned overlay has its actions ready to call.
        overlays.last().finished(selection, mouseUp);
        return overlays.last();
    }

    // Finds a history entry by its id. An unknown id throws, which fails the test with a message
    // instead of giving back a reference to nothing.
    const ScreenshotHistoryStore::Entry& entry(const std::string& id)
    {
        for (const auto& each : history->entries.get())
            if (each.id == id)
                return each;
        throw std::runtime_error("no entry " + id);
    }

    CaptureTestWorld world;
    std::unique_ptr<ScreenshotHistoryStore> history;
    // Wide enough for both monitors side by side: 1600 + 800 = 2400, and as high as the taller
    // one, 900.
    platform::SimDisplayStills stills{numberedDesktop(2400, 900)};
    FixedScreens screens;
    RecordedOverlays overlays;
    platform::SimPasteboard pasteboard;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::vector<EditorHandoff> editors;
    std::vector<platform::SharedImage> pinned;
    // Our toast and HUD as the controller hides and restores them.
    bool panelsShown = false;
    bool panelsHiddenForCapture = false;
    int panelHides = 0;
    int panelRestores = 0;
    // Whether hidden panels leave the screen only when told to, as a busy
    // window manager takes a frame down; what waits for them then.
    bool panelsLeaveLate = false;
    std::vector<std::function<void()>> panelsLeaving;
    // Declared last and so destroyed first. Releasing a controller can still call back into the
    // fixture, for instance to restore the panels, and the fields above must be alive for that.
    std::shared_ptr<SnippingController> controller;
};

TEST_F(SnippingControllerTest, ARegionIsCroppedRememberedCopiedSavedAndOffered)
{
    host->copy = true;
    host->save = true;
    host->cursor = true;
    ShownOverlay& overlay = selectRegion(Rect(10, 20, 100, 50), Point{110, 70});

    // The still covers both monitors even though the selection lies on the first one. The crop is
    // cut from it afterwards.
    EXPECT_EQ(stills.lastArea(), (platform::PixelArea{0, 0, 2400, 900})) << "the whole desktop";
    EXPECT_TRUE(stills.lastShowedCursor());
    ASSERT_TRUE(host->last);
    EXPECT_EQ(host->last->width, 100);
    EXPECT_EQ(host->last->height, 50);
    // A desktop pixel holds its own position as y * 4096 + x. The crop's first pixel comes from x
    // 10, y 20 and so holds 20 * 4096 + 10 = 81930, which proves where the crop was cut and not
    // just its size.
    EXPECT_EQ(host->last->pixel(0, 0), 0xFF000000u | (20 * 4096 + 10));
    ASSERT_TRUE(host->active);
    // New entries go to the front of the history, and the newest one becomes the active entry.
    EXPECT_EQ(history->entries.get().front().id, *host->active);
    EXPECT_TRUE(pasteboard.data(platform::pasteboardTypes::ownImage));
    EXPECT_EQ(host->events, (std::vector<std::string>{"success", "save 100"})) << "copy, then save";
    // Centring the 300 wide bar under x 110 would start it at 110 - 150 = -40, so it is held at 8.
    // It sits 14 below the release point, at y 84.
    EXPECT_EQ(overlay.barOrigin, (Point{8, 70 + 14})) << "centred under the point, kept off the left edge";
    EXPECT_TRUE(controller->isOffering());
    EXPECT_EQ(controller->lastRegion(), Rect(10, 20, 100, 50));
}

TEST_F(SnippingControllerTest, TheStillWaitsForHiddenPanelsAndAFullScreenComesFromTheScreenUnderThePointer)
{
    // With a panel up, hiding reports true, and that is what brings in the wait checked below.
    panelsShown = true;
    // x 1700 lies past the first monitor's 1600, so the pointer is on the second monitor.
    screens.pointerAt = {1700, 100};
    controller->captureFullScreenUnderPointer();
    world.scheduler.advance(SnippingController::redrawAllowance / 2);
    EXPECT_EQ(stills.stillCount(), 0) << "the windows beneath a hidden toast draw first";
    // One and a half allowances have now passed in all, so the still has been taken.
    world.scheduler.advance(SnippingController::redrawAllowance);
    EXPECT_EQ(stills.lastArea(), (platform::PixelArea{1600, 0, 800, 600}));
    EXPECT_EQ(overlays.last().screen, Rect(1600, 0, 800, 600));
}

// A window manager may show a hidden panel in its frame a while after the
// hide: the still waits until the panel has left the screen, then for the
// windows beneath to draw.
TEST_F(SnippingControllerTest, TheStillWaitsUntilTheHiddenPanelsHaveLeftTheScreen)
{
    panelsShown = true;
    panelsLeaveLate = true;
    controller->captureFullScreenUnderPointer();
    // Ten allowances pass without a still: time alone does not end this wait, only the report that
    // the panels have left.
    world.scheduler.advance(SnippingController::redrawAllowance * 10);
    EXPECT_EQ(stills.stillCount(), 0) << "the HUD's frame is still on the screen";
    ASSERT_EQ(panelsLeaving.size(), 1u);
    // The list is emptied before its callback runs, so the callback is not running out of a vector
    // it might add to.
    std::exchange(panelsLeaving, {}).front()();
    // The redraw allowance starts when the panels leave, not when they were told to hide. Half of
    // it is therefore still too early, despite the ten allowances that went by before.
    world.scheduler.advance(SnippingController::redrawAllowance / 2);
    EXPECT_EQ(stills.stillCount(), 0) << "the windows beneath a panel that left draw first";
    world.scheduler.advance(SnippingController::redrawAllowance);
    EXPECT_EQ(stills.stillCount(), 1);
}

// The two monitors: 1600 × 900 and, right of it, 800 × 600 with a taskbar
// 40 high. A region dragged across the boundary holds the pixels of both,
// and the action bar stays on the monitor the drag ended on.
TEST_F(SnippingControllerTest, ARegionCrossesOntoTheNextMonitorAndItsBarStaysOnTheMonitorItEndedOn)
{
    screens.insets = {0, 40};
    // The selection spans x 1500 to 1700, so 100 columns fall on each side of the boundary at
    // 1600. Unlimited, its bar would start at x 1700 - 150 = 1550, on the first monitor, and at y
    // 590 + 14 = 604, below the second monitor's bottom edge.
    ShownOverlay& overlay = selectRegion(Rect(1500, 500, 200, 90), Point{1700, 590});
    EXPECT_EQ(overlay.screen, Rect(0, 0, 2400, 900));
    ASSERT_TRUE(host->last);
    EXPECT_EQ(host->last->width, 200);
    EXPECT_EQ(host->last->pixel(0, 0), 0xFF000000u | (500 * 4096 + 1500)) << "from the first monitor";
    // The crop's last pixel is x 1500 + 199 = 1699 and y 500 + 89 = 589 on the desktop.
    EXPECT_EQ(host->last->pixel(199, 89), 0xFF000000u | (589 * 4096 + 1699)) << "and from the second";
    // A bar of 300 × 52: 8 inside the second monitor's left edge, and 8
    // above its taskbar rather than below its bottom edge.
    EXPECT_EQ(overlay.barOrigin, (Point{1600 + 8, 600 - 40 - 8 - 52}));
}

TEST_F(SnippingControllerTest, EveryWayOutDropsTheOverlay)
{
    struct Case {
        const char* name;
        std::function<void(ShownOverlay&)> leave;
    };
    const std::vector<Case> cases{
        {"Escape while selecting", [](ShownOverlay& o) { o.callbacks.cancelled(); }},
        {"refused grab", [](ShownOverlay& o) { o.callbacks.grabRefused(); }},
        {"controller released", [this](ShownOverlay&) { controller.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case that releases the controller leaves a null pointer behind, so each case begins
        // with a new one.
        controller = make();
        controller->startRegionSnip();
        world.scheduler.runUntilIdle();
        ShownOverlay& overlay = overlays.last();
        ASSERT_TRUE(overlay.alive);
        c.leave(overlay);
        EXPECT_FALSE(overlay.alive);
        // Null after the case that released it, where there is nothing left to ask.
        if (controller) {
            EXPECT_FALSE(controller->isActive());
        }
    }
    // The host is shared by the cases, so this list covers all three of them together.
    EXPECT_EQ(host->events, std::vector<std::string>{"failure"}) << "only the refused grab sounds";
    EXPECT_FALSE(host->last) << "nothing was captured";
}

TEST_F(SnippingControllerTest, PanelsHiddenForTheStillComeBackOnceWhicheverWayTheCaptureEnds)
{
    struct Case {
        const char* name;
        // Starts the capture, up to what is on screen before its end.
        std::function<void()> start;
        std::function<void()> end;
    };
    // Our panels were on screen: the still waits for the windows beneath.
    const auto settle = [this] { world.scheduler.advance(SnippingController::redrawAllowance); };
    // Ends with the selection overlay up and the panels hidden.
    const auto region = [&] {
        controller->startRegionSnip();
        settle();
    };
    // Goes one step further than region: the selection is made and the bar is offered.
    const auto selected = [&] {
        region();
        overlays.last().finished(Rect(100, 100, 40, 30), Point{140, 130});
    };
    // Returns a copy of the record, since the lambda's deduced type drops the reference. The
    // callback being run therefore belongs to the copy.
    const auto shown = [this] { return overlays.last(); };
    // Each start leaves the capture under way with the panels hidden, and each end finishes it.
    // The two cases that start without settling stop before the still, so that the end is the
    // release or the failure itself.
    const std::vector<Case> cases{
        {"Escape while selecting", region, [&] { shown().callbacks.cancelled(); }},
        {"refused grab", region, [&] { shown().callbacks.grabRefused(); }},
        {"controller released with the overlay up", region, [this] { controller.reset(); }},
        {"controller released before the still", [this] { controller->startRegionSnip(); },
         [this] { controller.reset(); }},
        {"a selection too small to crop", region, [&] { shown().finished(Rect(10, 10, 2, 2), Point{12, 12}); }},
        {"Edit", selected, [&] { shown().actions.edit(); }},
        {"Copy", selected, [&] { shown().actions.copy(); }},
        {"Save", selected, [&] { shown().actions.save(); }},
        {"Pin", selected, [&] { shown().actions.pin(); }},
        {"Cancel", selected, [&] { shown().actions.cancel(); }},
        {"Escape while offering", selected, [&] { shown().callbacks.cancelled(); }},
        {"full screen, cancelled",
         [&] {
             controller->captureFullScreenUnderPointer();
             settle();
         },
         [&] { shown().actions.cancel(); }},
        {"failed still",
         [this] {
             stills.setFailing(true);
             controller->startRegionSnip();
         },
         settle},
        {"last region presented, cancelled",
         [&] {
             selected();
             shown().actions.cancel();
             // A failed assertion here leaves only this lambda, and the loop below carries on with
             // the case.
             ASSERT_TRUE(panelsShown);
             // The first snip already used one hide and one restore. Clearing the counts lets the
             // loop's checks see just the second capture.
             panelHides = panelRestores = 0;
             controller->captureLastRegion();
             settle();
             ASSERT_EQ(shown().kind, "presented");
         },
         [&] { shown().actions.cancel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller = make();
        // Undoes the failed still case, whose setting would otherwise carry into the cases after
        // it.
        stills.setFailing(false);
        panelsShown = true;
        panelHides = panelRestores = 0;
        c.start();
        EXPECT_EQ(panelHides, 1);
        EXPECT_FALSE(panelsShown) << "hidden while the capture is under way";
        EXPECT_EQ(panelRestores, 0);
        c.end();
        EXPECT_EQ(panelRestores, 1);
        EXPECT_TRUE(panelsShown);
        // Work still queued and the controller's release are both chances for a second restore.
        // Running the two before the last check shows that neither causes one.
        world.scheduler.runUntilIdle();
        controller.reset();
        EXPECT_EQ(panelRestores, 1) << "and only once";
    }
}

TEST_F(SnippingControllerTest, EachBarActionDismissesFirstThenActsOnTheCrop)
{
    struct Case {
        const char* name;
        SnippingController::Action action;
        std::vector<std::string> events;
        std::size_t editors;
        std::size_t pins;
    };
    const std::vector<Case> cases{
        {"Edit", SnippingController::Action::edit, {"focus begin"}, 1, 0},
        {"Copy", SnippingController::Action::copy, {"success"}, 0, 0},
        {"Save", SnippingController::Action::save, {"prompt 40"}, 0, 0},
        {"Pin", SnippingController::Action::pin, {}, 0, 1},
        {"Cancel", SnippingController::Action::cancel, {}, 0, 0},
        {"Escape while offering", SnippingController::Action::cancel, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One controller and one set of fakes serve all the cases, so what the previous case left
        // is cleared before the next snip.
        host->events.clear();
        editors.clear();
        pinned.clear();
        pasteboard.clear();
        ShownOverlay& overlay = selectRegion(Rect(100, 100, 40, 30), Point{140, 130});
        // Escape and Cancel expect the same action, so only the case's name tells them apart.
        // Escape goes through the overlay's own callback instead of the bar.
        if (std::string(c.name) == "Escape while offering")
            overlay.callbacks.cancelled();
        else if (c.action == SnippingController::Action::edit)
            overlay.actions.edit();
        else if (c.action == SnippingController::Action::copy)
            overlay.actions.copy();
        else if (c.action == SnippingController::Action::save)
            overlay.actions.save();
        else if (c.action == SnippingController::Action::pin)
            overlay.actions.pin();
        else
            overlay.actions.cancel();
        EXPECT_FALSE(overlay.alive);
        EXPECT_FALSE(controller->isActive());
        // "prompt 40" is the width of the crop, so the action received the selected region and not
        // the whole still.
        EXPECT_EQ(host->events, c.events);
        EXPECT_EQ(editors.size(), c.editors);
        EXPECT_EQ(pinned.size(), c.pins);
        // Automatic copying is off here, so an image on the pasteboard can only come from the Copy
        // action.
        EXPECT_EQ(pasteboard.data(platform::pasteboardTypes::ownImage).has_value(),
                  c.action == SnippingController::Action::copy);
    }
    selectRegion(Rect(100, 100, 40, 30), Point{140, 130}).actions.edit();
    EXPECT_FALSE(editors.back().edited) << "Edit from the bar reports no edits to the history";
    ASSERT_TRUE(editors.back().image);
    EXPECT_EQ(editors.back().image->width, 40);
}

TEST_F(SnippingControllerTest, AFailedStillAsksForAccessAndShowsNothing)
{
    stills.setFailing(true);
    controller->startRegionSnip();
    world.scheduler.runUntilIdle();
    EXPECT_TRUE(overlays.shown.empty());
    EXPECT_FALSE(controller->isActive());
    // The access request is the only event: no failure sound goes with it.
    EXPECT_EQ(host->events, std::vector<std::string>{"access"});
}

TEST_F(SnippingControllerTest, ASecondRequestWhileCapturingIsIgnored)
{
    // All three requests come before the queue runs, so the second and third arrive while the
    // first still waits for its still.
    controller->startRegionSnip();
    controller->startRegionSnip();
    controller->captureFullScreenUnderPointer();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(stills.stillCount(), 1);
    controller->presentImage(CaptureTestWorld::solidImage(10, 10));
    EXPECT_EQ(overlays.shown.size(), 1u) << "a picture from elsewhere is dropped during a snip";
}

TEST_F(SnippingControllerTest, FullScreenThenTheLastRegionAgain)
{
    controller->captureFullScreenUnderPointer();
    world.scheduler.runUntilIdle();
    ShownOverlay& full = overlays.last();
    EXPECT_EQ(full.kind, "still");
    EXPECT_EQ(full.barOrigin, (Point{650, 8})) << "top centre";
    EXPECT_EQ(host->last->width, 1600);
    // A full screen capture also counts as the last region, which is what the second half of this
    // test captures again.
    EXPECT_EQ(controller->lastRegion(), Rect(0, 0, 1600, 900));
    // The offer must be dismissed first, since a request made during a capture is ignored.
    full.actions.cancel();

    controller->captureLastRegion();
    EXPECT_FALSE(controller->isActive()) << "no flag while the still is taken";
    world.scheduler.runUntilIdle();
    ShownOverlay& again = overlays.last();
    EXPECT_EQ(again.kind, "presented");
    EXPECT_EQ(again.image->width, 1600);
    // The 1600 × 900 image is shown at 66 percent, 1056 × 594, and centred: (1600 - 1056) / 2 =
    // 272 and (900 - 594) / 2 = 153.
    EXPECT_EQ(again.frame, Rect(272, 153, 1056, 594));
    // The bar goes 12 below the image: 153 + 594 + 12 = 759.
    EXPECT_EQ(again.barOrigin, (Point{650, 759}));
}

TEST_F(SnippingControllerTest, ALastRegionOfAScreenThatIsGoneFallsBackToARegionSnip)
{
    screens.pointerAt = {1700, 100};
    selectRegion(Rect(100, 100, 300, 200), Point{400, 300}).actions.cancel();
    // The region itself would still fit on the monitor that is left. What has changed is the
    // desktop around it, from 2400 wide to 1600, and the pointer now lies outside it.
    screens.screens = {Rect(0, 0, 1600, 900)};
    controller->captureLastRegion();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(overlays.last().kind, "selection");
    EXPECT_EQ(overlays.last().screen, Rect(0, 0, 1600, 900));
    EXPECT_TRUE(controller->isActive());
}

TEST_F(SnippingControllerTest, WithoutALastRegionItIsARegionSnip)
{
    // The fixture is new for each test, so no region has been captured yet.
    controller->captureLastRegion();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(overlays.last().kind, "selection");
}

TEST_F(SnippingControllerTest, APresentedCaptureIsRecordedCopiedAndShownCentred)
{
    host->copy = true;
    // No still is needed, so the overlay is up as soon as the call returns and the scheduler need
    // not run.
    controller->presentCapture(captureImageOf(CaptureTestWorld::solidImage(200, 100)));
    ShownOverlay& shown = overlays.last();
    EXPECT_EQ(shown.kind, "presented");
    // Smaller than the monitor, the image keeps its own size: (1600 - 200) / 2 = 700 and (900 -
    // 100) / 2 = 400. The bar follows at 400 + 100 + 12 = 512.
    EXPECT_EQ(shown.frame, Rect(700, 400, 200, 100));
    EXPECT_EQ(shown.barOrigin, (Point{650, 512}));
    EXPECT_TRUE(host->active);
    EXPECT_EQ(host->events, std::vector<std::string>{"success"});
}

TEST_F(SnippingControllerTest, AnEditUpdatesTheEntryItWasOpenedFor)
{
    ShownOverlay& first = selectRegion(Rect(10, 10, 30, 30), Point{40, 40});
    // Copied by value, because the next snip replaces the active id.
    const std::string entryA = *host->active;
    first.actions.cancel();
    // Reopened from the history: the coordinator makes A the active entry.
    host->active = entryA;
    controller->openEditor(captureImageOf(CaptureTestWorld::solidImage(30, 30)));
    ASSERT_EQ(editors.size(), 1u);
    // An editor opened this way carries a callback for its edits, unlike one opened from the bar.
    ASSERT_TRUE(editors.front().edited);

    // Makes a second entry active while the first editor is still open.
    selectRegion(Rect(50, 50, 20, 20), Point{70, 70}).actions.cancel();
    const std::string entryB = *host->active;
    ASSERT_NE(entryA, entryB);

    // The edit arrives when B is the active entry. It must reach A, the entry that was active when
    // the editor opened.
    editors.front().edited(CaptureTestWorld::solidImage(30, 30, 0xFF00FF00));
    EXPECT_TRUE(entry(entryA).edited);
    EXPECT_FALSE(entry(entryB).edited);
    EXPECT_EQ(history->image(entry(entryA))->pixel(0, 0), 0xFF00FF00u);
    // The edited picture also becomes the last screenshot, although B was captured later.
    EXPECT_EQ(host->last->pixel(0, 0), 0xFF00FF00u);
}

TEST_F(SnippingControllerTest, TheEditorBracketsTheFocus)
{
    controller->openEditor(captureImageOf(CaptureTestWorld::solidImage(30, 30)));
    controller->openEditor(captureImageOf(CaptureTestWorld::solidImage(30, 30)));
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_EQ(editors[0].title, "Pelvarin");
    // The editors outlive the controller here, so their closed callbacks must not depend on it.
    controller.reset();
    editors[0].closed();
    editors[1].closed();
    EXPECT_EQ(host->events,
              (std::vector<std::string>{"focus begin", "focus begin", "focus end", "focus end"}))
        << "closing still ends the bracket after the controller has gone";
}

} // namespace
} // namespace tervalin::app
