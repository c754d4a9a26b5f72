// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Record/TimedCaptureController.h"
#include "Tervalin/Capture/ToastController.h"

#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Media/sim/SimVideoDecoder.h"
#include "Platform/Recording/sim/SimScreenRecorder.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tervalin::app {
namespace {

using platform::seconds;

// The simulated recorder, whose answers to a start or a stop can be held
// back, as a real engine takes its time to set up and to finish.
class HeldRecorder final : public platform::ScreenRecorder {
public:
    // Keeps only a reference, so the simulated recorder has to outlive this one; the fixture
    // declares it first.
    explicit HeldRecorder(platform::SimScreenRecorder& inner) : inner_(inner) {}

    void warmUp() override { inner_.warmUp(); }
    // Wraps each recording, so that its answers pass through the flags and the list here.
    std::unique_ptr<platform::ScreenRecording> makeRecording() override
    {
        return std::make_unique<Recording>(*this, inner_.makeRecording());
    }

    // Both flags are read when an answer arrives, not when the start or stop is asked for.
    // Clearing one does not let go of answers already held; that takes release().
    bool holdStarts = false;
    bool holdStops = false;
    // Answers held back, in order.
    void release()
    {
        // The list is emptied before the answers run. An answer may lead to another one being
        // held, which then goes on the new list instead of growing the one this loop walks.
        for (auto& answer : std::exchange(held_, {}))
            answer();
    }
    std::size_t heldCount() const { return held_.size(); }

private:
    // Passes everything on to the simulated recording and steps in only on the answers to start
    // and stop. News of an unexpected end is not held, so it can arrive before the answer to a
    // start.
    class Recording final : public platform::ScreenRecording {
    public:
        Recording(HeldRecorder& owner, std::unique_ptr<platform::ScreenRecording> inner)
            : owner_(owner), inner_(std::move(inner))
        {
        }
        void setUnexpectedStopHandler(std::shared_ptr<platform::Queue> queue, UnexpectedStopHandler handler) override
        {
            inner_->setUnexpectedStopHandler(std::move(queue), std::move(handler));
        }
        void prepare(const platform::RecordingSettings& settings) override { inner_->prepare(settings); }
        void start(const platform::RecordingSettings& settings, std::shared_ptr<platform::Queue> queue,
                   StartHandler done) override
        {
            // The simulated engine really starts; only its answer waits. The held closure copies
            // the callback and the failure, so calling it later needs neither this object nor the
            // engine's argument.
            inner_->start(settings, queue, [this, done](const auto& failure) {
                if (!owner_.holdStarts)
                    return done(failure);
                owner_.held_.push_back([done, failure] { done(failure); });
            });
        }
        void stop(std::shared_ptr<platform::Queue> queue, StopHandler done) override
        {
            // By the time this runs the inner recording has reported its outcome, but with the
            // flag set the controller must go on as if the engine were still finishing.
            inner_->stop(queue, [this, done](const platform::RecordingOutcome& outcome) {
                if (!owner_.holdStops)
                    return done(outcome);
                owner_.held_.push_back([done, outcome] { done(outcome); });
            });
        }

    private:
        HeldRecorder& owner_;
        std::unique_ptr<platform::ScreenRecording> inner_;
    };

    platform::SimScreenRecorder& inner_;
    std::vector<std::function<void()>> held_;
};

// Lives in FakeWindows, apart from any window, so a test can read it and call the callbacks after
// the window has closed. `opened` counts every window made so far, `open` those that exist now.
struct WindowLog {
    int opened = 0;
    int open = 0;
    int broughtToFront = 0;
    bool hidden = false;
    std::optional<CaptureConfig> config;
    CaptureConfigCallbacks callbacks;
};

class FakeWindow final : public CaptureConfigWindow {
public:
    explicit FakeWindow(WindowLog& log) : log_(log) { ++log_.open; }
    ~FakeWindow() override { --log_.open; }
    // Writes the mode into the logged configuration, which stands in for the window's own.
    // FakeWindows::open() has to have filled it first, as the optional is not checked.
    void bringToFront(CaptureMode mode) override
    {
        ++log_.broughtToFront;
        log_.config->mode = mode;
    }
    void hide() override { log_.hidden = true; }
    void show() override { log_.hidden = false; }

private:
    WindowLog& log_;
};

class FakeWindows final : public CaptureConfigWindows {
public:
    std::unique_ptr<CaptureConfigWindow> open(CaptureConfig config, CaptureConfigCallbacks callbacks) override
    {
        // A later window overwrites the configuration and callbacks of the one before, so the log
        // speaks for the latest one.
        ++log.opened;
        log.config = std::move(config);
        log.callbacks = std::move(callbacks);
        return std::make_unique<FakeWindow>(log);
    }
    WindowLog log;
};

class FakeHuds final : public CaptureHudPanels {
public:
    // A panel is on screen for as long as it exists: the controller takes the HUD away by dropping
    // its pointer, and the count follows.
    struct Panel final : CaptureHudPanel {
        explicit Panel(int& count) : shownCount(count) { ++shownCount; }
        ~Panel() override { --shownCount; }
        int& shownCount;
    };
    std::unique_ptr<CaptureHudPanel> show(CaptureHudSetup setup) override
    {
        // The setup stays after its panel has gone. Tests press the HUD's Stop through its `stop`
        // callback and read what the HUD was told to show.
        last = std::move(setup);
        return std::make_unique<Panel>(shown);
    }
    int shown = 0;
    CaptureHudSetup last;
};

// Takes no pictures: it records the requests and ends as soon as it is told to.
class FakeShooting final : public TimedShooting {
public:
    void start(const CaptureRequest& request) override
    {
        started.push_back(request);
        running = true;
    }
    bool isRunning() const override { return running; }
    void finish() override
    {
        ++finished;
        // Cleared before the callback, so a listener that asks isRunning() from inside it already
        // hears that the run is over.
        running = false;
        if (onFinished)
            onFinished();
    }
    void setOnFinished(std::function<void()> ended) override { onFinished = std::move(ended); }
    platform::Published<std::int64_t>& captured() override { return capturedCount; }
    std::int64_t plannedTotal(const CaptureRequest& request) const override
    {
        // Rounded to the nearest whole shot; the default request of 60 s at 3 s gives 20.
        return std::llround(request.duration / request.interval);
    }
    std::function<void()> onFinished;
    platform::Published<std::int64_t> capturedCount{0};
    std::vector<CaptureRequest> started;
    bool running = false;
    int finished = 0;
};

// Logs the message alone and leaves out the symbol. The fade-out reports its end at once, so no
// toast waits on an animation.
class LoggedToast final : public ToastPanel {
public:
    explicit LoggedToast(std::vector<std::string>& log) : log_(log) {}
    void orderFront(const std::string& message, const std::string&) override { log_.push_back(message); }
    void fadeIn(platform::Duration) override {}
    void fadeOut(platform::Duration, std::function<void()> done) override { done(); }
    void orderOut() override {}

private:
    std::vector<std::string>& log_;
};

class TimedCaptureControllerTest : public ::testing::Test {
protected:
    // The cache directory is moved into the temporary home, so recordings in progress land where
    // leftInCache() looks. The members, the controller included, are built before this body runs.
    // The screens can still be filled in here because the controller gets the pointer's screen
    // from a callback that reads the member when it is called.
    TimedCaptureControllerTest()
    {
        ::setenv("XDG_CACHE_HOME", (home.root() / "cache").c_str(), 1);
        std::filesystem::create_directories(folder);
        pointerScreen.id = 1;
        pointerScreen.frame = {0, 0, 1280, 800};
        pointerScreen.visibleFrame = pointerScreen.frame;
        otherScreen.id = 2;
        otherScreen.frame = {1280, 0, 1920, 1080};
    }
    // The environment belongs to the whole process, so the setting must not reach the next test.
    ~TimedCaptureControllerTest() override { ::unsetenv("XDG_CACHE_HOME"); }

    // Sets only the folder. The rest are the request's defaults, video mode and no limit on the
    // length among them.
    CaptureRequest videoRequest() const
    {
        CaptureRequest request;
        request.folder = folder;
        return request;
    }

    // Opens the window and presses its Start with `request`.
    void start(const CaptureRequest& request)
    {
        // The window has to be opened first: that is what puts the controller's callbacks in the
        // log.
        controller->showConfigWindow(folder, request.mode);
        windows.log.callbacks.start(request);
    }

    std::vector<std::filesystem::path> saved() const
    {
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // A directory is listed in no particular order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::filesystem::path> leftInCache() const
    {
        std::vector<std::filesystem::path> names;
        const auto cache = home.root() / "cache" / "tervalin" / "recordings";
        // Iterating a directory that does not exist throws, and a test that leaves nothing behind
        // may never have had one. The result is not sorted, so callers look at its size or at a
        // single entry.
        if (std::filesystem::exists(cache))
            for (const auto& entry : std::filesystem::directory_iterator(cache))
                names.push_back(entry.path());
        return names;
    }

    // The order of these members matters. They are destroyed in reverse, so the controller goes
    // first, before the recorder, saver, windows and other services it was given, and the
    // temporary home goes last.
    platform::testing::TemporaryHome home;
    std::filesystem::path folder = home.home() / "Videos";
    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::LinuxFileManager> fileManager = std::make_shared<platform::LinuxFileManager>();
    platform::LinuxFileManager& files = *fileManager;
    platform::Defaults defaults{"com.caldremon.tervalin", fileManager};
    platform::SimScreenRecorder simRecorder{scheduler};
    HeldRecorder recorder{simRecorder};
    platform::SimFileReveal reveal;
    platform::SimVideoDecoder decoder;
    std::vector<std::string> toastLog;
    ToastController toasts{scheduler.mainQueue(), [this] { return std::make_unique<LoggedToast>(toastLog); }};
    // The export queue comes from the virtual scheduler as well, so exports run on the test's
    // thread and only when the scheduler is run.
    RecordingSaver saver{{files, scheduler, toasts, reveal, decoder, scheduler.makeSerialQueue("export")}};
    FakeWindows windows;
    FakeHuds huds;
    FakeShooting shooting;
    platform::DisplayScreen pointerScreen;
    platform::DisplayScreen otherScreen;
    // The services are given by position. The empty braces are the factory for region pickers,
    // which these tests do without; the 800 is the desktop height used to turn a region's y over.
    std::shared_ptr<TimedCaptureController> controller = std::make_shared<TimedCaptureController>(
        TimedCaptureController::Services{scheduler, recorder, files, defaults, toasts, saver, windows, huds, {},
                                         [this] { return std::optional(pointerScreen); }, [] { return 800.0; },
                                         &shooting});
};

TEST_F(TimedCaptureControllerTest, ARecordingIsReadiedAtStartBeginsAfterTheDelayAndIsSavedAndRevealedAtStop)
{
    start(videoRequest());
    // Opening the window and pressing Start together must warm the recorder up only once.
    EXPECT_EQ(simRecorder.warmUpCount(), 1);
    EXPECT_EQ(windows.log.open, 0);
    EXPECT_EQ(huds.shown, 1);
    EXPECT_EQ(huds.last.mode, CaptureMode::video);
    // The recorder readies the recording while the window leaves the
    // screen, and lets it run once the pause is over.
    EXPECT_EQ(simRecorder.preparedSettings().size(), 1u);
    // The two steps close in on the pause of 0.4 s: nothing has started at 0.39, and the recording
    // runs at 0.40.
    scheduler.advance(seconds(0.39));
    EXPECT_TRUE(simRecorder.startedSettings().empty());
    scheduler.advance(seconds(0.01));
    ASSERT_EQ(simRecorder.startedSettings().size(), 1u);
    // The recorder has to be started with just the settings it was readied with.
    EXPECT_EQ(simRecorder.startedSettings(), simRecorder.preparedSettings());

    scheduler.advance(seconds(3));
    // The time moves on in ticks, so it may trail the clock by a fraction of a second.
    EXPECT_NEAR(controller->elapsed.get(), 3, 0.2);
    // The HUD goes within this call; finishing and moving the file waits until the scheduler runs.
    huds.last.stop();
    EXPECT_EQ(huds.shown, 0);
    scheduler.runUntilIdle();

    // The name carries the time of the end, not of the start: the pause and the recording put the
    // clock at 0.4 + 3 = 3.4 s, which is written as 03.
    const std::filesystem::path file = "Pelvarin Recording 2026-01-01T00-00-03Z.mp4";
    EXPECT_EQ(saved(), std::vector{file});
    EXPECT_EQ(toastLog, std::vector<std::string>{"Recording saved"});
    EXPECT_EQ(reveal.requests().at(0).path, folder / file);
    EXPECT_EQ(controller->videoSession(), nullptr);
    EXPECT_TRUE(leftInCache().empty());
}

TEST_F(TimedCaptureControllerTest, StopDuringTheStartupDelayLeavesNoEngineNoFileAndNoMessage)
{
    start(videoRequest());
    // Half of the 0.4 s pause: the recording is readied but not started.
    scheduler.advance(seconds(0.2));
    // The readied recording holds its file until it goes with the stop.
    EXPECT_EQ(leftInCache().size(), 1u);
    huds.last.stop();
    EXPECT_EQ(huds.shown, 0);
    // Long past the pause, so a start that was still pending after the stop would show up here.
    scheduler.advance(seconds(5));
    EXPECT_TRUE(simRecorder.startedSettings().empty());
    EXPECT_TRUE(saved().empty());
    EXPECT_TRUE(leftInCache().empty());
    EXPECT_TRUE(toastLog.empty());
}

TEST_F(TimedCaptureControllerTest, StopWhileTheEngineStartsIsHonouredOnceItReportsTheStart)
{
    recorder.holdStarts = true;
    start(videoRequest());
    // The pause is over and the engine has been told to start, but its answer is held back.
    scheduler.advance(seconds(0.4));
    ASSERT_EQ(recorder.heldCount(), 1u);
    scheduler.advance(seconds(1));
    controller->stopVideo();
    scheduler.runUntilIdle();
    // The stop is remembered rather than passed on, as the engine has not yet said that it runs.
    // The answer let go below then brings exactly one stop, and the recording is saved.
    EXPECT_EQ(simRecorder.stopCount(), 0);
    recorder.release();
    scheduler.runUntilIdle();
    EXPECT_EQ(simRecorder.stopCount(), 1);
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_EQ(toastLog, std::vector<std::string>{"Recording saved"});
    EXPECT_EQ(controller->videoSession(), nullptr);
}

TEST_F(TimedCaptureControllerTest, StopAfterStopsAtTheFirstTickAtOrPastTheLimit)
{
    CaptureRequest request = videoRequest();
    // In seconds, counted from the start of the recording and not from the press of Start. The 0.4
    // s pause is therefore passed on its own first.
    request.maxDuration = 10;
    start(request);
    scheduler.advance(seconds(0.4));
    // At 9.9 s the recording still runs. The tick at 10.0 s reaches the limit, and equal is enough
    // to stop it.
    scheduler.advance(seconds(9.9));
    EXPECT_EQ(simRecorder.stopCount(), 0);
    EXPECT_EQ(huds.shown, 1);
    scheduler.advance(seconds(0.1));
    EXPECT_EQ(simRecorder.stopCount(), 1);
    EXPECT_EQ(huds.shown, 0);
    EXPECT_DOUBLE_EQ(controller->elapsed.get(), 10);
    scheduler.runUntilIdle();
    // The clock stands at 0.4 + 10 = 10.4 s, so the name ends in 10.
    EXPECT_EQ(saved(), std::vector<std::filesystem::path>{"Pelvarin Recording 2026-01-01T00-00-10Z.mp4"});
}

TEST_F(TimedCaptureControllerTest, AnUnexpectedEndOfTheRecordingFinishesAndSavesIt)
{
    start(videoRequest());
    scheduler.advance(seconds(2.4));
    // The end is told twice, yet it may lead to only one stop, one file and one message.
    simRecorder.interrupt("The screen went away");
    simRecorder.interrupt("The screen went away");
    scheduler.runUntilIdle();
    EXPECT_EQ(simRecorder.stopCount(), 1);
    EXPECT_EQ(huds.shown, 0);
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_EQ(toastLog, std::vector<std::string>{"Recording saved"});
}

// The screen goes away once the recorder runs but before its start's answer
// has come: the recording ends as soon as that answer comes, and what was
// recorded is saved; the HUD does not go on counting a dead recording. A
// start that fails says all there is itself.
TEST_F(TimedCaptureControllerTest, AnEndToldBeforeTheStartAnswersStopsTheRecordingOnceItHasAnswered)
{
    // Stays set to the end of the test, so the second run's answer is held as well.
    recorder.holdStarts = true;
    start(videoRequest());
    scheduler.advance(seconds(0.4));
    ASSERT_EQ(recorder.heldCount(), 1u);
    scheduler.advance(seconds(1));
    simRecorder.interrupt("The display went away");
    scheduler.runUntilIdle();
    EXPECT_EQ(simRecorder.stopCount(), 0) << "the start has not answered";
    recorder.release();
    scheduler.runUntilIdle();
    EXPECT_EQ(simRecorder.stopCount(), 1);
    EXPECT_EQ(huds.shown, 0);
    EXPECT_EQ(controller->videoSession(), nullptr);
    EXPECT_EQ(saved().size(), 1u);
    EXPECT_EQ(toastLog, std::vector<std::string>{"Recording saved"});

    toastLog.clear();
    // Now the answer on its way is a failure. The end told before it must add no message of its
    // own and ask for no stop; the file count stays at the one from the first run.
    simRecorder.setScript({.startFailure = platform::RecordingFailure{platform::RecordingFailure::Kind::noDisplay, ""}});
    start(videoRequest());
    scheduler.advance(seconds(0.4));
    ASSERT_EQ(recorder.heldCount(), 1u);
    simRecorder.interrupt("The display went away");
    scheduler.runUntilIdle();
    recorder.release();
    scheduler.advance(seconds(2));
    EXPECT_EQ(toastLog, std::vector<std::string>{"Recording couldn't start: The display is unavailable."});
    EXPECT_EQ(huds.shown, 0);
    EXPECT_EQ(controller->videoSession(), nullptr);
    EXPECT_EQ(saved().size(), 1u);
}

// Parts that go away end the recording as GStreamer's does: the sound only
// leaves the rest without it; a full disk leaves an unfinished file, kept
// where it was written, and says so.
TEST_F(TimedCaptureControllerTest, ALostSoundGoesOnAndALostDiskKeepsTheUnfinishedFileAndSaysSo)
{
    start(videoRequest());
    scheduler.advance(seconds(2.4));
    // Losing the sound alone leaves the recording running: no stop may follow, and the HUD's own
    // Stop later saves it as usual.
    simRecorder.interrupt("The microphone went away", platform::SimScreenRecorder::Lost::sound);
    scheduler.runUntilIdle();
    EXPECT_EQ(simRecorder.stopCount(), 0) << "no sound is no reason to stop";
    scheduler.advance(seconds(1));
    huds.last.stop();
    scheduler.runUntilIdle();
    EXPECT_EQ(saved().size(), 1u);

    toastLog.clear();
    start(videoRequest());
    scheduler.advance(seconds(2.4));
    // This time the file itself is lost. It must not be moved to the user's folder as if it were
    // whole, so that folder keeps just the first recording and the cache keeps the unfinished one.
    simRecorder.interrupt("No space left on device", platform::SimScreenRecorder::Lost::file);
    scheduler.runUntilIdle();
    EXPECT_EQ(saved().size(), 1u) << "nothing more was saved";
    ASSERT_EQ(leftInCache().size(), 1u) << "the unfinished file stays";
    ASSERT_EQ(toastLog.size(), 1u);
    // The message names the directory of the unfinished file, not the file itself.
    EXPECT_EQ(toastLog[0], "Recording failed: The recording could not be written: No space left on device. What was "
                           "recorded is kept, unfinished, in "
                               + leftInCache()[0].parent_path().string() + ".");
}

// Quitting or logging out while recording: the recording is stopped and
// saved first, a GIF one as an MP4, and the quit hears when it may go on.
TEST_F(TimedCaptureControllerTest, AQuitStopsAndSavesTheRecordingBeforeItGoesOn)
{
    bool finished = false;
    // With no recording to wait for, the callback runs before finishForQuit() returns; the
    // scheduler is not run here.
    controller->finishForQuit([&] { finished = true; });
    EXPECT_TRUE(finished) << "nothing to save answers at once";

    CaptureRequest gif = videoRequest();
    gif.videoFormat = VideoFormat::gif;
    start(gif);
    scheduler.advance(seconds(3.4));
    finished = false;
    // The HUD goes at once, but the callback has to wait until the file is in the user's folder.
    // Calling it sooner would let the application end with the recording still in the cache.
    controller->finishForQuit([&] { finished = true; });
    EXPECT_EQ(huds.shown, 0);
    EXPECT_FALSE(finished) << "while the file is finished and moved";
    scheduler.runUntilIdle();
    EXPECT_TRUE(finished);
    // An MP4 although a GIF was asked for, named for 0.4 + 3 = 3.4 s.
    EXPECT_EQ(saved(), std::vector<std::filesystem::path>{"Pelvarin Recording 2026-01-01T00-00-03Z.mp4"});
    EXPECT_TRUE(leftInCache().empty());
}

// A GIF that is being built when the application is asked to end: the
// export stops and leaves no partial GIF, and the recording is kept as an
// MP4 instead.
TEST_F(TimedCaptureControllerTest, AQuitCancelsAGifExportUnderWayAndKeepsTheRecordingAsAnMp4)
{
    CaptureRequest gif = videoRequest();
    gif.videoFormat = VideoFormat::gif;
    start(gif);
    scheduler.advance(seconds(2.4));
    ASSERT_EQ(simRecorder.startedSettings().size(), 1u);
    // The simulated decoder has to be told of the film before the export opens it. Its path is
    // known only once the recording has started, which is why the clock is moved and the start
    // checked first.
    decoder.add(simRecorder.startedSettings().back().output, {640, 480, 2, 30, std::nullopt});
    bool quitAsked = false;
    bool finished = false;
    // The virtual clock runs the export on this very thread: the quit comes
    // in the middle of its frames.
    decoder.setBeforeFrame([&](int index) {
        // Frames before this one have already been handled, so the quit lands inside the export
        // and not ahead of it. The flag keeps a later call for the same index from asking again.
        if (index == 5 && !quitAsked) {
            quitAsked = true;
            controller->finishForQuit([&] { finished = true; });
        }
    });
    huds.last.stop();
    scheduler.runUntilIdle();
    EXPECT_TRUE(quitAsked);
    EXPECT_TRUE(finished);
    // Just one file may remain: the MP4, named for the end at 2.4 s.
    EXPECT_EQ(saved(), std::vector<std::filesystem::path>{"Pelvarin Recording 2026-01-01T00-00-02Z.mp4"})
        << "no partial GIF, and the recording itself";
    EXPECT_TRUE(leftInCache().empty());
}

TEST_F(TimedCaptureControllerTest, AFailedStartIsAToastAndEndsTheRun)
{
    struct Case {
        platform::RecordingFailure failure;
        std::string toast;
    };
    // Two kinds of failure have a fixed text, so the encoder's name given as detail does not reach
    // the user. A failed write shows its detail as it is.
    const Case cases[] = {
        {{platform::RecordingFailure::Kind::noDisplay, ""}, "Recording couldn't start: The display is unavailable."},
        {{platform::RecordingFailure::Kind::cannotConfigure, "x264enc"},
         "Recording couldn't start: The video encoder could not be configured."},
        {{platform::RecordingFailure::Kind::writeFailed, "Disk full"}, "Recording couldn't start: Disk full"},
    };
    // The cases share one controller, so each also shows that a failed start leaves it able to
    // take the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        toastLog.clear();
        simRecorder.setScript({.startFailure = c.failure});
        start(videoRequest());
        // Longer than the 0.4 s pause, so the start has been tried and has failed by now.
        scheduler.advance(seconds(1));
        EXPECT_EQ(toastLog, std::vector{c.toast});
        EXPECT_EQ(huds.shown, 0);
        EXPECT_EQ(controller->videoSession(), nullptr);
        EXPECT_TRUE(saved().empty());
    }
}

TEST_F(TimedCaptureControllerTest, TheRecordedAreaAndSoundFollowTheRequest)
{
    // A region is recorded on its own screen wherever the pointer is; a GIF
    // has no sound whatever the audio choice.
    CaptureRequest region = videoRequest();
    // Placed on the second screen, while the pointer's screen stays the first throughout.
    region.region = RegionSelection{{100, 300, 640, 480}, otherScreen};
    region.audioMode = RecorderAudioMode::both;
    region.videoFormat = VideoFormat::gif;
    region.fps = 15;
    CaptureRequest whole = videoRequest();
    whole.audioMode = RecorderAudioMode::both;
    for (const CaptureRequest& request : {region, whole}) {
        start(request);
        if (request.region) {
            // The region's x is relative to its screen, so 1280 + 100 = 1380. Its y is measured
            // from the bottom and the HUD's rectangle from the top of the 800 high desktop: 800 -
            // 300 - 480 = 20.
            EXPECT_EQ(huds.last.keepClearOf, vantrel::core::Rect(1380, 20, 640, 480));
            // The HUD gets a pointer to the controller's own published time, not a copy, and so
            // follows it as it changes.
            EXPECT_EQ(huds.last.elapsed, &controller->elapsed);
        }
        scheduler.advance(seconds(1));
        controller->stopVideo();
        scheduler.runUntilIdle();
    }
    const auto settings = simRecorder.startedSettings();
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(std::tuple(settings[0].x, settings[0].y, settings[0].width, settings[0].height, settings[0].framesPerSecond),
              std::tuple(1380, 800 - 300 - 480, 640, 480, 15));
    // The request asked for both sources; the GIF format overrules that.
    EXPECT_EQ(settings[0].audio, platform::RecordingAudio::none);
    // This is the setup of the second run. Recording the whole screen leaves no area that the HUD
    // could keep clear of.
    EXPECT_EQ(huds.last.keepClearOf, std::nullopt);
    EXPECT_EQ(std::tuple(settings[1].x, settings[1].y, settings[1].width, settings[1].height),
              std::tuple(0, 0, 1280, 800));
    EXPECT_EQ(settings[1].audio, platform::RecordingAudio::both);
}

TEST_F(TimedCaptureControllerTest, ASecondRequestBringsTheOpenWindowForwardInTheAskedMode)
{
    controller->showConfigWindow(folder, CaptureMode::video);
    controller->showConfigWindow(folder, CaptureMode::timelapse);
    // The second request makes no new window; the open one is brought forward and only its mode
    // changes.
    EXPECT_EQ(windows.log.opened, 1);
    EXPECT_EQ(windows.log.open, 1);
    EXPECT_EQ(windows.log.broughtToFront, 1);
    EXPECT_EQ(windows.log.config->mode, CaptureMode::timelapse);
    // Cancel must make the controller drop the window. The callbacks stay in the log, so the audio
    // choice below can still be reported after that.
    windows.log.callbacks.cancel();
    EXPECT_EQ(windows.log.open, 0);
    // The next request opens a fresh window with the stored audio choice.
    windows.log.callbacks.audioModeChanged(RecorderAudioMode::microphone);
    controller->showConfigWindow(folder, CaptureMode::video);
    EXPECT_EQ(windows.log.opened, 2);
    EXPECT_EQ(windows.log.config->audioMode, RecorderAudioMode::microphone);
    EXPECT_EQ(windows.log.config->folder, folder);
}

TEST_F(TimedCaptureControllerTest, ANewRunSavesTheEarlierRecordingFirstAndThenRecords)
{
    start(videoRequest());
    scheduler.advance(seconds(2.4));
    // Set while the first recording runs, so the stop that the new run brings about stays
    // unanswered.
    recorder.holdStops = true;
    CaptureRequest second = videoRequest();
    // Differs from the first request, so the check below can tell which of the two was started.
    second.fps = 60;
    start(second);
    // The earlier engine still holds the screen: the new run waits for it.
    scheduler.advance(seconds(1));
    // A full second is well past the usual 0.4 s pause, so only the unanswered stop can be holding
    // the new run back.
    EXPECT_EQ(simRecorder.startedSettings().size(), 1u);
    // Cleared before the release, so the second recording's own stop further down is answered
    // straight away.
    recorder.holdStops = false;
    recorder.release();
    scheduler.runUntilIdle();
    // The stop was asked for at 2.4 s but answered at 3.4 s, and the name takes the later time.
    EXPECT_EQ(saved(), std::vector<std::filesystem::path>{"Pelvarin Recording 2026-01-01T00-00-03Z.mp4"});
    EXPECT_EQ(toastLog, std::vector<std::string>{"Recording saved"});
    EXPECT_EQ(reveal.requests().size(), 1u);

    // Once the earlier recording is done, the new run begins without another press of Start and is
    // recording when its pause has passed.
    scheduler.advance(seconds(0.4));
    ASSERT_EQ(simRecorder.startedSettings().size(), 2u);
    EXPECT_EQ(simRecorder.startedSettings()[1].framesPerSecond, 60);
    ASSERT_NE(controller->videoSession(), nullptr);
    EXPECT_TRUE(controller->videoSession()->started);
    EXPECT_EQ(huds.shown, 1);
    scheduler.advance(seconds(2));
    controller->stopVideo();
    scheduler.runUntilIdle();
    EXPECT_EQ(saved().size(), 2u);
    EXPECT_TRUE(leftInCache().empty());
}

TEST_F(TimedCaptureControllerTest, TimedCapturesRunThroughTheShootingAndANewRunFinishesOne)
{
    CaptureRequest timelapse = videoRequest();
    timelapse.mode = CaptureMode::timelapse;
    start(timelapse);
    ASSERT_EQ(shooting.started.size(), 1u);
    EXPECT_EQ(controller->mode(), CaptureMode::timelapse);
    EXPECT_EQ(huds.shown, 1);
    // The total comes from plannedTotal(): the default 60 s at 3 s makes 20.
    EXPECT_EQ(std::tuple(huds.last.mode, huds.last.total), std::tuple(CaptureMode::timelapse, std::int64_t{20}));
    // The HUD watches the shooting's own counter, so no one has to pass the count along.
    EXPECT_EQ(huds.last.captured, &shooting.capturedCount);
    controller->stopFromHUD();
    EXPECT_EQ(shooting.finished, 1);
    EXPECT_EQ(huds.shown, 0);

    start(timelapse);
    // A recording started over a running time-lapse has to finish it first, which brings the count
    // of finishes to two.
    start(videoRequest());
    EXPECT_EQ(shooting.finished, 2);
    scheduler.advance(seconds(0.4));
    EXPECT_EQ(simRecorder.startedSettings().size(), 1u);
}

TEST_F(TimedCaptureControllerTest, PickingARegionHidesTheWindowUntilThePickerAnswers)
{
    // Puts the completion in a slot that belongs to the test, so it can be called later even if
    // the controller has let go of the picker.
    struct Picker final : RecordingRegionPicking {
        explicit Picker(RegionCompletion& slot) : asked(slot) {}
        void pick(RegionCompletion done) override { asked = std::move(done); }
        RegionCompletion& asked;
    };
    RegionCompletion pending;
    // The fixture's controller has no picker factory, so this test builds its own on the same
    // services.
    auto pickingController = std::make_shared<TimedCaptureController>(TimedCaptureController::Services{
        scheduler, recorder, files, defaults, toasts, saver, windows, huds,
        [&pending] { return std::make_shared<Picker>(pending); }, [this] { return std::optional(pointerScreen); },
        [] { return 800.0; }, &shooting});
    pickingController->showConfigWindow(folder, CaptureMode::video);
    std::optional<RegionSelection> answer;
    // The window hides at once but stays open, as the answer still has to come back to it.
    windows.log.callbacks.pickRegion([&](std::optional<RegionSelection> region) { answer = region; });
    EXPECT_TRUE(windows.log.hidden);
    ASSERT_TRUE(pending);
    const RegionSelection region{{10, 20, 300, 200}, otherScreen};
    // Answering shows the window again and passes the region on unchanged, its screen included.
    pending(region);
    EXPECT_FALSE(windows.log.hidden);
    EXPECT_EQ(answer, region);
    scheduler.runUntilIdle();
}

} // namespace
} // namespace tervalin::app
