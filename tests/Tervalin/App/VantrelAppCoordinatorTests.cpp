// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/VantrelAppCoordinator.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::AppWorld;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelDarwinNotification;

// Everything the fake features did, in order.
using Log = std::vector<std::string>;

// Writes what it is told to the shared log and keeps just enough state to answer isShown and
// hasPanel, by whose answers the coordinator chooses between opening and closing and decides
// whether to prewarm.
class FakeLauncher final : public LauncherWindowControlling {
public:
    explicit FakeLauncher(Log& log) : log_(log) {}
    bool isShown() const override { return shown_; }
    // No screen is logged as "under pointer"; screen 2 is logged as "present 2", so a test can
    // tell the Start button's request from a plain toggle.
    void present(std::optional<platform::DisplayID> screen) override
    {
        shown_ = true;
        log_.push_back("present " + (screen ? std::to_string(*screen) : std::string("under pointer")));
    }
    void dismiss(bool animated) override
    {
        shown_ = false;
        log_.push_back(animated ? "dismiss animated" : "dismiss");
    }
    // Logged apart from dismiss, because the two ways of closing differ in whether the focus is
    // given back.
    void dismissAndReactivate() override
    {
        shown_ = false;
        log_.emplace_back("dismiss and reactivate");
    }
    // True only after prewarmPanel; present does not set it, so a launcher that was only shown
    // still reports no panel.
    bool hasPanel() const override { return panel_; }
    void prewarmPanel() override
    {
        panel_ = true;
        log_.emplace_back("prewarm");
    }

private:
    // A reference to the fixture's log, which must outlive every fake that writes to it.
    Log& log_;
    bool shown_ = false;
    bool panel_ = false;
};

// An image that is only a name, so a test can follow one capture from its completion to the place
// that shows it.
struct Picture final : CapturedImage {
    explicit Picture(std::string given) : name(std::move(given)) {}
    std::string name;
};

// The image must not be null and must be a Picture: the cast to a reference throws std::bad_cast
// for another type.
std::string nameOf(const CaptureImage& image) { return dynamic_cast<const Picture&>(*image).name; }

// Its active flag changes only through setActive. No capture ends by itself, so one the
// coordinator marks as running stays so until a test clears it.
class FakeSnipping final : public SnippingControlling {
public:
    explicit FakeSnipping(Log& log) : log_(log) {}
    bool isActive() const override { return active_; }
    void setActive(bool active) override { active_ = active; }
    void startRegionSnip() override { log_.emplace_back("region"); }
    // A screen without an id is logged as 0.
    void captureFullScreen(const platform::DisplayScreen& screen) override
    {
        log_.push_back("full screen " + std::to_string(screen.id.value_or(0)));
    }
    void captureLastRegion() override { log_.emplace_back("last region"); }
    // Says there is no last region, yet a request for one is still passed to captureLastRegion, as
    // the log entry "last region" shows.
    bool hasLastRegion() const override { return false; }
    void presentCapture(CaptureImage image) override { log_.push_back("present " + nameOf(image)); }
    void openEditor(CaptureImage image) override { log_.push_back("editor " + nameOf(image)); }

private:
    Log& log_;
    bool active_ = false;
};

// Keeps each started capture's completion, so a test can complete it after
// its controller has gone.
class FakeCapture final : public CaptureFeature {
public:
    explicit FakeCapture(Log& log) : log_(log) {}

    // Hands its completion to the owning FakeCapture rather than keeping it, so the completion
    // survives when the coordinator drops this controller.
    class WindowCapture final : public WindowCaptureControlling {
    public:
        explicit WindowCapture(FakeCapture& owner) : owner_(owner) {}
        // Starting never completes anything. Completions are appended, so index 0 belongs to the
        // first capture started and index 1 to the one that replaced it.
        void start(CaptureCompletion completion) override { owner_.windowCompletions.push_back(std::move(completion)); }

    private:
        FakeCapture& owner_;
    };
    class ScrollingCapture final : public ScrollingCaptureControlling {
    public:
        explicit ScrollingCapture(FakeCapture& owner) : owner_(owner) {}
        // Only the injector given last is kept, unlike the completions, which pile up.
        void setScrollInjector(ScrollInjector given) override { owner_.injector = std::move(given); }
        void start(CaptureCompletion completion) override
        {
            owner_.scrollingCompletions.push_back(std::move(completion));
        }

    private:
        FakeCapture& owner_;
    };
    class TimedCapture final : public TimedCaptureControlling {
    public:
        explicit TimedCapture(Log& log) : log_(log) {}
        // Every mode other than video is logged as a timelapse.
        void showConfigWindow(VantrelSettingsModel&, CaptureMode mode) override
        {
            log_.push_back(mode == CaptureMode::video ? "record video" : "record timelapse");
        }

    private:
        Log& log_;
    };

    // The count shows whether the coordinator reuses its controller, and the fake itself keeps
    // only a weak reference, so it does not prolong the controller's life.
    std::shared_ptr<SnippingControlling> makeSnippingController(VantrelSettingsModel&) override
    {
        ++snippingMade;
        auto made = std::make_shared<FakeSnipping>(log_);
        snipping = made;
        return made;
    }
    std::shared_ptr<WindowCaptureControlling> makeWindowCaptureController() override
    {
        return std::make_shared<WindowCapture>(*this);
    }
    std::shared_ptr<ScrollingCaptureControlling> makeScrollingCaptureController() override
    {
        return std::make_shared<ScrollingCapture>(*this);
    }
    std::unique_ptr<TimedCaptureControlling> makeTimedCaptureController() override
    {
        ++timedMade;
        return std::make_unique<TimedCapture>(log_);
    }
    std::optional<platform::DisplayScreen> screenUnderPointer() const override { return screen; }
    std::filesystem::path historyFolder() const override { return "/history"; }
    // The path is recorded before it is looked up, so an empty list proves that a refused name
    // never got this far. Just one file can be read; any other path gives null, as an unreadable
    // image would.
    CaptureImage loadImage(const std::filesystem::path& file) const override
    {
        loaded.push_back(file);
        if (file == "/history/shot-1.png")
            return std::make_shared<Picture>("shot-1");
        return nullptr;
    }

    // Lock it before use; it is empty until a controller is made and once the last owner has let
    // go of it.
    std::weak_ptr<FakeSnipping> snipping;
    int snippingMade = 0;
    int timedMade = 0;
    // Id 7 is what appears in the log as "full screen 7"; a test resets this to act as if no
    // screen were under the pointer.
    std::optional<platform::DisplayScreen> screen = platform::DisplayScreen{7, {}, {}, 1};
    std::vector<CaptureCompletion> windowCompletions;
    std::vector<CaptureCompletion> scrollingCompletions;
    ScrollInjector injector;
    // Mutable because loadImage is const and still has to record its calls.
    mutable std::vector<std::filesystem::path> loaded;

private:
    Log& log_;
};

// Counts its calls instead of logging them, so tests of it look at shows and not at the log.
class FakeTaskManager final : public TaskManagerControlling {
public:
    void show() override { ++shows; }
    int shows = 0;
};

class FakeOSD final : public TrayOSDControlling {
public:
    explicit FakeOSD(Log& log) : log_(log) {}
    // Two-way choices: what is not volume is logged as brightness, and what is not compact as
    // windows.
    void show(TrayOSDKind kind, const vantrel::core::TrayOSDConfig& settings) override
    {
        log_.push_back(std::string(kind == TrayOSDKind::volume ? "volume" : "brightness")
                       + (settings.style == vantrel::core::TrayOSDStyle::compact ? " compact" : " windows"));
    }

private:
    Log& log_;
};

// The order of the members matters: they are destroyed in reverse, so the coordinator goes first,
// while the model, the log and the world it uses still exist.
class CoordinatorTest : public ::testing::Test {
protected:
    // Windows mode is on for every test, since the on-screen display is gated by it. The
    // configuration is replaced as a whole, so a copy is taken, changed and handed back.
    CoordinatorTest()
    {
        model = world.makeModel();
        VantrelConfig on = model->config.get();
        on.windowsMode = true;
        model->updateConfig(on);
    }

    // The launcher and the display are given as factories that count their calls, which lets a
    // test prove both that one is made late and that it is made once. The factories capture the
    // fixture, so the coordinator must not outlive it.
    CoordinatorFeatures allFeatures()
    {
        CoordinatorFeatures features;
        features.makeLauncher = [this](VantrelSettingsModel&) {
            ++launchersMade;
            return std::make_unique<FakeLauncher>(log);
        };
        features.capture = capture;
        // The return type is spelled out because a deduced one would drop the reference and return
        // a copy.
        features.taskManager = [this]() -> TaskManagerControlling& { return taskManager; };
        features.makeTrayOSD = [this] {
            ++displaysMade;
            return std::make_unique<FakeOSD>(log);
        };
        return features;
    }
    // A second call replaces the coordinator: the new one is built first, then the old one is
    // destroyed together with what it alone owns.
    void makeCoordinator(CoordinatorFeatures features)
    {
        coordinator = std::make_unique<VantrelAppCoordinator>(world.notify, world.scheduler.mainQueue(),
                                                              std::move(features));
    }
    // Posting alone runs no feature, because a request is carried out on a later turn of the main
    // queue; the short advance gives it that turn.
    void post(std::string_view name)
    {
        world.notify.post(name);
        world.scheduler.advance(platform::seconds(0.01));
    }

    AppWorld world;
    // Owned here so that a test can reset it and see what the coordinator does once the model is
    // gone.
    std::unique_ptr<VantrelSettingsModel> model;
    Log log;
    // Its initialiser binds to the log, so it has to stay declared after it.
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>(log);
    FakeTaskManager taskManager;
    int launchersMade = 0;
    int displaysMade = 0;
    std::unique_ptr<VantrelAppCoordinator> coordinator;
};

// The observers are installed twice on purpose. Were they doubled, each capture would be logged
// twice and each launcher request would open and close it at once.
TEST_F(CoordinatorTest, EachRequestOfTheInputAgentReachesItsFeatureOnceHoweverOftenObserversAreInstalled)
{
    makeCoordinator(allFeatures());
    coordinator->installObservers(*model);
    coordinator->installObservers(*model);

    for (const std::string_view name :
         {VantrelDarwinNotification::screenshotRequestedName, VantrelDarwinNotification::screenshotLastRegionRequestedName,
          VantrelDarwinNotification::screenshotFullScreenRequestedName,
          VantrelDarwinNotification::trayVolumeOSDRequestedName, VantrelDarwinNotification::trayBrightnessOSDRequestedName,
          VantrelDarwinNotification::launcherToggleRequestedName, VantrelDarwinNotification::launcherToggleRequestedName})
        post(name);
    // The launcher's name is posted twice, so the first request opens it and the second closes it.
    EXPECT_EQ(log, (Log{"region", "last region", "full screen 7", "volume windows", "brightness windows",
                        "present under pointer", "dismiss animated"}));
    // Three screenshot requests share one snipping controller, and volume and brightness share one
    // display.
    EXPECT_EQ(capture->snippingMade, 1);
    EXPECT_EQ(launchersMade, 1);
    EXPECT_EQ(displaysMade, 1);

    // The remaining requests write nothing to the log and are judged by the fakes' own counts.
    post(VantrelDarwinNotification::activityMonitorRequestedName);
    EXPECT_EQ(taskManager.shows, 1);
    post(VantrelDarwinNotification::screenshotWindowRequestedName);
    post(VantrelDarwinNotification::screenshotScrollingRequestedName);
    EXPECT_EQ(capture->windowCompletions.size(), 1u);
    EXPECT_EQ(capture->scrollingCompletions.size(), 1u);
}

TEST_F(CoordinatorTest, AFeatureThatIsNotBuiltIsLoggedForEveryRequestNotSilentlyDropped)
{
    // Empty features: every factory and the capture are unset, which is how a missing feature is
    // expressed.
    makeCoordinator({});
    coordinator->installObservers(*model);
    for (const std::string_view name :
         {VantrelDarwinNotification::launcherToggleRequestedName, VantrelDarwinNotification::activityMonitorRequestedName,
          VantrelDarwinNotification::screenshotRequestedName, VantrelDarwinNotification::screenshotWindowRequestedName,
          VantrelDarwinNotification::screenshotFullScreenRequestedName,
          VantrelDarwinNotification::screenshotScrollingRequestedName,
          VantrelDarwinNotification::screenshotLastRegionRequestedName,
          VantrelDarwinNotification::trayVolumeOSDRequestedName, VantrelDarwinNotification::trayBrightnessOSDRequestedName})
        post(name);
    // These three have no notification in the list above and are called directly.
    coordinator->toggleLauncherFromTaskbar(*model, 2);
    coordinator->startRecording(*model);
    coordinator->restoreHistoryEntry({.id = "id-1", .fileName = "shot-1.png"}, *model);

    // Nine posted requests and three direct calls give twelve lines in call order, so index 7 is
    // the eighth request, volume, and index 9 is the first direct call.
    const auto lines = world.logLines("not carried out");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Launcher toggle not carried out: the launcher is not available yet.");
    EXPECT_EQ(lines[1], "Control-Alt-Delete request not carried out: the task manager is not available yet.");
    EXPECT_EQ(lines[2], "Region capture not carried out: screen capture is not available yet.");
    EXPECT_EQ(lines[7], "Volume display not carried out: the on-screen display is not available yet.");
    EXPECT_EQ(lines[9], "Start button not carried out: the launcher is not available yet.");
}

TEST_F(CoordinatorTest, ARequestRunsOnALaterTurnOfTheMainQueueAndOnlyWhileTheModelExists)
{
    makeCoordinator(allFeatures());
    coordinator->installObservers(*model);
    // Posted directly, not through the fixture's post, which would advance the queue and run the
    // request before the model is destroyed.
    world.notify.post(VantrelDarwinNotification::screenshotLastRegionRequestedName);
    model.reset();
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(log.empty());

    // Observers go with the coordinator.
    coordinator.reset();
    world.notify.post(VantrelDarwinNotification::activityMonitorRequestedName);
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(taskManager.shows, 0);
}

// A request that comes during recording is dropped, not kept for later: if it were replayed, the
// log would hold a second launcher entry after the recording ends.
TEST_F(CoordinatorTest, TheInputAgentsLauncherRequestsAreIgnoredWhileTheTriggerIsRecorded)
{
    makeCoordinator(allFeatures());
    coordinator->installObservers(*model);
    coordinator->setLauncherTriggerRecording(true);
    post(VantrelDarwinNotification::launcherToggleRequestedName);
    EXPECT_TRUE(log.empty()) << "the launcher stays shut";
    EXPECT_EQ(launchersMade, 0);
    coordinator->setLauncherTriggerRecording(false);
    post(VantrelDarwinNotification::launcherToggleRequestedName);
    EXPECT_EQ(log, Log{"present under pointer"});
}

// Both entry points act on the same launcher, and each closes it in its own way: the Start button
// opens on screen 2 and reactivates on closing, the plain toggle opens under the pointer and
// closes animated.
TEST_F(CoordinatorTest, TheStartButtonClosesAnOpenLauncherGivingTheFocusBackAndOpensOnItsScreen)
{
    makeCoordinator(allFeatures());
    coordinator->toggleLauncherFromTaskbar(*model, 2);
    coordinator->toggleLauncherFromTaskbar(*model, 2);
    coordinator->toggleLauncher(*model);
    coordinator->toggleLauncher(*model);
    EXPECT_EQ(log, (Log{"present 2", "dismiss and reactivate", "present under pointer", "dismiss animated"}));
    EXPECT_EQ(launchersMade, 1);
}

// Two plain toggles give two sounds, one for opening and one for closing. The Start button's pair
// adds just one, for opening, which makes three.
TEST_F(CoordinatorTest, TheLauncherSoundsOnEveryToggleAndTheStartButtonOnlyWhenItOpens)
{
    VantrelConfig withSounds = model->config.get();
    withSounds.appearance.sounds.enabled = true;
    model->updateConfig(withSounds);
    makeCoordinator(allFeatures());

    coordinator->toggleLauncher(*model);
    coordinator->toggleLauncher(*model);
    EXPECT_EQ(world.sounds.played(), (std::vector<std::string>{"Pop", "Pop"}));
    coordinator->toggleLauncherFromTaskbar(*model, 2);
    coordinator->toggleLauncherFromTaskbar(*model, 2);
    EXPECT_EQ(world.sounds.played(), (std::vector<std::string>{"Pop", "Pop", "Pop"}));

    // No launcher, no sound.
    makeCoordinator({});
    // The list of played sounds carries over from the first coordinator, so an unchanged three
    // means this toggle was silent.
    coordinator->toggleLauncher(*model);
    EXPECT_EQ(world.sounds.played().size(), 3u);
}

// The second call finds the panel already there. This also relies on the launcher being kept: a
// new one would report no panel and be prewarmed again.
TEST_F(CoordinatorTest, ThePrewarmBuildsThePanelOnlyWhenItIsNotBuiltYet)
{
    makeCoordinator(allFeatures());
    coordinator->prewarmLauncher(*model);
    coordinator->prewarmLauncher(*model);
    EXPECT_EQ(log, Log{"prewarm"});
    EXPECT_TRUE(coordinator->hasLauncherController());
}

TEST_F(CoordinatorTest, ARegionCaptureWaitsForTheConfiguredDelayAndANegativeOneIsNone)
{
    makeCoordinator(allFeatures());
    VantrelConfig delayed = model->config.get();
    delayed.screenshot.captureDelay = 3;
    model->updateConfig(delayed);
    coordinator->captureRegion(*model);
    // With a delay of 3 seconds nothing may have happened at 2.99; the next 0.02 brings the clock
    // to 3.01, just past it.
    world.scheduler.advance(platform::seconds(2.99));
    EXPECT_TRUE(log.empty());
    world.scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(log, Log{"region"});

    // Published without normalisation, as a direct assignment would.
    delayed.screenshot.captureDelay = -1;
    model->config.set(delayed);
    // The clock is not advanced after this call, so a delay of -1 has to start the capture within
    // the call itself.
    coordinator->captureRegion(*model);
    EXPECT_EQ(log, (Log{"region", "region"}));
}

// Three cases in turn: a capture that starts, one refused because the first is still active, and
// one that finds no screen.
TEST_F(CoordinatorTest, AFullScreenCaptureIsIgnoredWhileOneRunsAndNeedsAScreen)
{
    makeCoordinator(allFeatures());
    coordinator->captureFullScreen(*model);
    EXPECT_TRUE(log.empty()) << "the capture starts on a later turn of the main queue";
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(log, Log{"full screen 7"});

    coordinator->captureFullScreen(*model); // still active
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(log, Log{"full screen 7"});

    // The coordinator's own controller, reached through the weak reference; its flag is cleared by
    // hand because the fake never finishes a capture.
    const auto snipping = capture->snipping.lock();
    ASSERT_TRUE(snipping);
    snipping->setActive(false);
    // With the flag cleared, the missing screen is the only thing left that can stop the next
    // capture.
    capture->screen.reset();
    coordinator->captureFullScreen(*model);
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(log, Log{"full screen 7"});
    EXPECT_FALSE(snipping->isActive()) << "no screen leaves no capture in progress";
}

// Starting a capture while one runs replaces its controller, but the old completion can still
// arrive. It may present its image, yet it must not clear the controller that now belongs to the
// second capture.
TEST_F(CoordinatorTest, ALateCompletionOfAReplacedCaptureLeavesItsSuccessorInPlace)
{
    makeCoordinator(allFeatures());
    coordinator->captureWindow(*model);
    coordinator->captureWindow(*model);
    ASSERT_EQ(capture->windowCompletions.size(), 2u);

    capture->windowCompletions[0](std::make_shared<Picture>("first"));
    EXPECT_TRUE(coordinator->hasWindowCaptureController()) << "the second capture is still running";
    capture->windowCompletions[1](nullptr);
    EXPECT_FALSE(coordinator->hasWindowCaptureController());
    EXPECT_EQ(log, Log{"present first"}) << "a cancelled capture presents nothing";

    coordinator->captureScrolling(*model);
    coordinator->captureScrolling(*model);
    // The reverse of the window case: here the replaced capture is the cancelled one and its
    // successor delivers the image.
    capture->scrollingCompletions[0](nullptr);
    EXPECT_TRUE(coordinator->hasScrollingCaptureController());
    capture->scrollingCompletions[1](std::make_shared<Picture>("stitched"));
    EXPECT_FALSE(coordinator->hasScrollingCaptureController());
    EXPECT_EQ(log, (Log{"present first", "present stitched"}));
}

TEST_F(CoordinatorTest, TheScrollingCaptureScrollsThroughTheWindowAgent)
{
    // The agents have to run for the scroll request to reach one and be answered.
    world.agents.startBoth();
    makeCoordinator(allFeatures());
    coordinator->captureScrolling(*model);
    ASSERT_TRUE(capture->injector);
    std::vector<bool> posted;
    const auto record = [&posted](bool done) { posted.push_back(done); };
    // The first two numbers are the position and the third is the amount, as the recorded call "-3
    // at 10.5,20" shows.
    capture->injector(10.5, 20, -3, record);
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(world.agents.window->switcherCalls, std::vector<std::string>{"postScrollWheel -3 at 10.5,20"});
    EXPECT_EQ(posted, std::vector<bool>{true}) << "the agent's answer reaches the capture";

    model.reset();
    // The capture may hold the injector longer than the model lives, so calling it then must do
    // nothing: the count stays at the one earlier call.
    capture->injector(10.5, 20, -3, record);
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(world.agents.window->switcherCalls.size(), 1u) << "nothing once the model is gone";
}

// Each condition is broken alone while the other two hold: first the runtime is paused, then the
// display's switch is off, then Windows mode is off.
TEST_F(CoordinatorTest, TheOnScreenDisplayNeedsWindowsModeAnActiveRuntimeAndItsSwitch)
{
    makeCoordinator(allFeatures());
    coordinator->installObservers(*model);

    model->setRuntimePaused(true);
    post(VantrelDarwinNotification::trayVolumeOSDRequestedName);
    model->setRuntimePaused(false);
    VantrelConfig changed = model->config.get();
    changed.tray.osd.enabled = false;
    model->updateConfig(changed);
    post(VantrelDarwinNotification::trayVolumeOSDRequestedName);
    // The same copy is changed step by step, so the switch must be turned on again here, or the
    // next request would be stopped by two conditions at once.
    changed.tray.osd.enabled = true;
    changed.windowsMode = false;
    model->updateConfig(changed);
    post(VantrelDarwinNotification::trayBrightnessOSDRequestedName);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(coordinator->hasTrayOSDController()) << "not even made while the gates are shut";

    // With all conditions met the display is made on demand, and the style is the one configured
    // now, compact.
    changed.windowsMode = true;
    changed.tray.osd.style = vantrel::core::TrayOSDStyle::compact;
    model->updateConfig(changed);
    post(VantrelDarwinNotification::trayBrightnessOSDRequestedName);
    EXPECT_EQ(log, Log{"brightness compact"});
}

// An entry becomes the active one only after its image has loaded: "gone.png" loads as null and
// leaves the id unset, while "shot-1.png" sets it and opens the editor.
TEST_F(CoordinatorTest, TheLastScreenshotAndHistoryEntriesOpenInTheEditor)
{
    makeCoordinator(allFeatures());
    coordinator->reopenLastScreenshot(*model);
    EXPECT_EQ(capture->snippingMade, 0) << "no last screenshot: nothing happens";
    model->lastScreenshotImage = std::make_shared<Picture>("last");
    coordinator->reopenLastScreenshot(*model);

    coordinator->restoreHistoryEntry({.id = "id-0", .fileName = "gone.png"}, *model);
    EXPECT_EQ(model->activeHistoryEntryID, std::nullopt) << "an unreadable entry changes nothing";
    coordinator->restoreHistoryEntry({.id = "id-1", .fileName = "shot-1.png"}, *model);
    EXPECT_EQ(model->activeHistoryEntryID, std::string("id-1"));
    EXPECT_EQ(log, (Log{"editor last", "editor shot-1"}));
}

// The name is judged before anything is loaded. Even "/history/shot-1.png", which the fake could
// read, is refused, because an entry has to be a plain file name and not a path.
TEST_F(CoordinatorTest, AHistoryEntryNamingAPathOutsideTheHistoryIsNotOpened)
{
    makeCoordinator(allFeatures());
    for (const char* name : {"../config.json", "..", "sub/shot-1.png", "/history/shot-1.png", ""})
        coordinator->restoreHistoryEntry({.id = "id-2", .fileName = name}, *model);
    EXPECT_TRUE(capture->loaded.empty());
    EXPECT_EQ(model->activeHistoryEntryID, std::nullopt);
}

// One controller serves both, since the mode is passed each time the window is shown, and neither
// of them needs a snipping controller.
TEST_F(CoordinatorTest, RecordingAndTimedCaptureShareOneCaptureWindow)
{
    makeCoordinator(allFeatures());
    coordinator->startRecording(*model);
    coordinator->startTimedCapture(*model);
    EXPECT_EQ(log, (Log{"record video", "record timelapse"}));
    EXPECT_EQ(capture->timedMade, 1);
    EXPECT_EQ(capture->snippingMade, 0);
}

} // namespace
} // namespace tervalin::app
