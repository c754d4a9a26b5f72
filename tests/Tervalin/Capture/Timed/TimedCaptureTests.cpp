// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/Timed/TimedCapture.h"
#include "Tervalin/Capture/Timed/TimedCaptureHost.h"
#include "Tervalin/Capture/Timed/TimedCaptureStills.h"
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"
#include "Tervalin/Capture/ToastController.h"
#include "tests/Tervalin/Capture/Timed/ToastMessages.h"

#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Media/sim/SimImageCoding.h"
#include "Platform/Media/sim/SimVideoFileEncoder.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace tervalin::app {
namespace {

using platform::seconds;
using Request = platform::SimFileReveal::Request;

// Stills that take `delay` on the virtual clock, each a flat colour that
// tells its number, failing on demand; counts how many are running at once.
class FakeStills final : public TimedCaptureStills {
public:
    // Keeps a reference only, so the scheduler must outlive this object.
    explicit FakeStills(platform::VirtualScheduler& scheduler) : scheduler_(scheduler) {}

    void takeStill(const platform::DisplayScreen& screen, Completion done) override
    {
        // Taken at the start, so the number tells the order of starts; failed stills use up
        // numbers too.
        const int number = started++;
        ++running;
        mostAtOnce = std::max(mostAtOnce, running);
        startTimes.push_back(platform::toSeconds(scheduler_.uptime()));
        // Settled when the still starts, not when it ends, so failing = 2 hits the next two starts
        // however long they take.
        const bool fails = failing > 0;
        if (fails)
            --failing;
        // The frame is in points and the scale turns it into pixels: 800 x 500 at scale 2 gives a
        // still of 1600 x 1000.
        const int width = static_cast<int>(screen.frame.width * screen.backingScaleFactor);
        const int height = static_cast<int>(screen.frame.height * screen.backingScaleFactor);
        // The size is captured by value because the screen is only a reference and the work runs
        // later. The raw this means the object must still exist when the clock reaches the delay.
        scheduler_.mainQueue()->asyncAfter(delay, [this, fails, number, width, height, done = std::move(done)] {
            // Lowered before done is called, so that a next still started from inside done would
            // not count as overlapping.
            --running;
            if (fails)
                return done(nullptr);
            auto image = std::make_shared<platform::CapturedImage>();
            image->width = width;
            image->height = height;
            // Opaque black with the number in the low bits: still 0 is 0xFF000000, still 1 is
            // 0xFF000001.
            image->pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u | static_cast<unsigned>(number));
            done(image);
        });
    }

    platform::Duration delay = seconds(0.1);
    // How many of the coming starts are to fail; counted down by takeStill.
    int failing = 0;
    int started = 0;
    int running = 0;
    // The highest value running has reached; 1 means that no two stills overlapped.
    int mostAtOnce = 0;
    // Scheduler uptime in seconds at each call of takeStill, not at delivery.
    std::vector<double> startTimes;

private:
    platform::VirtualScheduler& scheduler_;
};

// Saves stills as files of the simulated codec in a real folder.
class FakeHost final : public TimedCaptureHost {
public:
    explicit FakeHost(std::filesystem::path base) : base_(std::move(base)) {}

    std::optional<std::filesystem::path> makeTimedCaptureFolder(const std::optional<std::filesystem::path>& base) override
    {
        // Lets a test run without a folder; nothing is created on disk then.
        if (!makesFolder)
            return std::nullopt;
        // The name is fixed, so runs of one test with the same base share a folder.
        // create_directories accepts one that is already there.
        const auto folder = base.value_or(base_) / "Tervalin Timed Capture 2026-01-01 at 00.00.00";
        std::filesystem::create_directories(folder);
        return folder;
    }

    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                        const std::filesystem::path& folder) override
    {
        // Noted before the failure check, so sizes also lists stills whose saving is refused.
        sizes.emplace_back(capture.image()->width, capture.image()->height);
        if (failsSaving)
            return std::nullopt;
        // The number goes up only when saving is allowed and carries on from run to run, so a
        // second run in the same folder does not overwrite the files of the first.
        const auto file = folder / ("Shot " + std::to_string(++saved) + ".png");
        // The temporary stream closes at the end of the statement, so the bytes are flushed before
        // the path is returned.
        std::ofstream(file, std::ios::binary) << *capture.png();
        return file;
    }

    bool makesFolder = true;
    bool failsSaving = false;
    int saved = 0;
    std::vector<std::pair<int, int>> sizes;

private:
    std::filesystem::path base_;
};

class TimedCaptureTest : public ::testing::Test {
protected:
    TimedCaptureTest()
    {
        // Set once and kept for later runs, so finishedCount adds up over the runs of a test.
        capture->onFinished = [this] { ++finishedCount; };
        screen.frame = {0, 0, 64, 40};
        screen.visibleFrame = screen.frame;
    }

    CaptureRequest request(double interval, double duration, TimelapseAssembly assembly = TimelapseAssembly::none)
    {
        CaptureRequest made;
        made.mode = CaptureMode::timelapse;
        made.folder = home.home() / "Pictures";
        made.interval = interval;
        made.duration = duration;
        made.assembly = assembly;
        return made;
    }

    void start(const CaptureRequest& made) { capture->start(made, host); }
    void advance(double secondsToRun) { scheduler.advance(seconds(secondsToRun)); }
    // Runs the assembly queue and the replies it posts.
    void settle()
    {
        // The number of rounds is fixed, so the helper ends even if a reply keeps posting new
        // work.
        for (int round = 0; round < 10; ++round)
            scheduler.runUntilIdle();
    }

    std::vector<std::filesystem::path> folderFiles(const std::filesystem::path& folder) const
    {
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // A directory iterator gives no fixed order, so the names are sorted to compare them with
        // a list. The order is by text: "Shot 10.png" would come before "Shot 2.png".
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of the fields matters. They are built from top to bottom and destroyed in reverse,
    // so the temporary folder, the scheduler and the fakes exist before the capture that refers to
    // them and outlast the fixture's share of it.
    platform::testing::TemporaryHome home;
    platform::VirtualScheduler scheduler;
    platform::LinuxFileManager files;
    platform::SimImageCoding codec;
    platform::SimVideoFileEncoder encoder;
    platform::SimFileReveal reveal;
    std::vector<std::string> toastMessages;
    // The panels the factory makes write into the one vector, so messages remain readable after a
    // panel is gone.
    ToastController toasts{scheduler.mainQueue(), [this] { return std::make_unique<testing::ToastMessages>(toastMessages); }};
    FakeStills stills{scheduler};
    TimelapseAssembler assembler{{files, codec, encoder}};
    platform::DisplayScreen screen;
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>(home.home());
    // The last service is asked for the screen when it is called and returns a copy, so a test may
    // change screen after construction.
    std::shared_ptr<TimedCapture> capture = std::make_shared<TimedCapture>(TimedCapture::Services{
        scheduler, stills, codec, toasts, reveal, assembler, [this] { return std::optional(screen); }});
    int finishedCount = 0;
};

TEST_F(TimedCaptureTest, ShootsHalfASecondAfterTheStartThenEveryIntervalAndFinishesAfterTheLastStill)
{
    start(request(0.5, 1));
    EXPECT_EQ(capture->total(), 2);
    // Stops just short of the first still, due at 0.5 s.
    advance(0.49);
    EXPECT_EQ(stills.started, 0);
    // The clock reaches 1.19 s: stills start at 0.5 and 1.0, and the second is delivered at 1.1,
    // which ends the run.
    advance(0.7);
    EXPECT_EQ(stills.startTimes, (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ(capture->captured.get(), 2);
    EXPECT_FALSE(capture->isRunning());
    EXPECT_EQ(finishedCount, 1);
    const auto folder = home.home() / "Pictures" / "Tervalin Timed Capture 2026-01-01 at 00.00.00";
    EXPECT_EQ(folderFiles(folder), (std::vector<std::filesystem::path>{"Shot 1.png", "Shot 2.png"}));
    EXPECT_EQ(toastMessages, (std::vector<std::string>{"Timed capture complete \u2014 2 shots"}));
    EXPECT_EQ(reveal.requests(), (std::vector<Request>{{Request::Kind::revealFile, folder}}));
    advance(5);
    EXPECT_EQ(stills.started, 2) << "no still after the run";
}

TEST_F(TimedCaptureTest, CompletionToastCountsTheSavedStills)
{
    // The expected counts are duration / interval, rounded: 2 / 3 gives 1 and 6 / 0.5 gives 12.
    const struct {
        double interval, duration;
        const char* toast;
    } cases[] = {
        {3, 2, "Timed capture complete \u2014 1 shot"},
        {0.5, 6, "Timed capture complete \u2014 12 shots"},
        {3, 10, "Timed capture complete \u2014 3 shots"}, // 10 / 3 rounds to 3
    };
    for (const auto& each : cases) {
        toastMessages.clear();
        start(request(each.interval, each.duration));
        // Long enough for the last still: with interval 0.5 and duration 6 the twelfth starts at
        // 0.5 + 11 * 0.5 = 6.0 s, and the clock runs for 7.5 s.
        advance(each.duration + each.interval + 1);
        EXPECT_EQ(toastMessages, std::vector<std::string>{each.toast}) << each.duration << " / " << each.interval;
    }
}

TEST_F(TimedCaptureTest, FailedStillsAreNotCountedAndTheRunStillTakesItsTotal)
{
    // The first two starts fail and the planned three succeed, which makes the five starts checked
    // below.
    stills.failing = 2;
    start(request(1, 3));
    // Only the first still, started at 0.5 s, has come back by now, and it failed.
    advance(1.0);
    EXPECT_EQ(capture->captured.get(), 0);
    advance(10);
    EXPECT_EQ(stills.started, 5);
    EXPECT_EQ(capture->captured.get(), 3);
    EXPECT_EQ(host->saved, 3);
}

TEST_F(TimedCaptureTest, AStillThatCannotBeSavedIsCountedButNotListed)
{
    host->failsSaving = true;
    start(request(1, 2));
    advance(5);
    // captured follows the images delivered, whatever becomes of the save. The toast and the
    // reveal depend on saved files instead.
    EXPECT_EQ(capture->captured.get(), 2);
    EXPECT_TRUE(toastMessages.empty()) << "nothing saved: the run ends silently";
    EXPECT_TRUE(reveal.requests().empty());
}

TEST_F(TimedCaptureTest, WithoutAFolderTheRunShootsAndCountsAndEndsSilently)
{
    host->makesFolder = false;
    start(request(1, 2));
    advance(5);
    EXPECT_EQ(capture->captured.get(), 2);
    // Saving would have worked here, so a count of 0 shows that the host was not asked to save
    // without a folder.
    EXPECT_EQ(host->saved, 0);
    EXPECT_TRUE(toastMessages.empty());
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(TimedCaptureTest, SlowStillsNeverOverlapAndTheRunStillTakesItsTotal)
{
    // Longer than the interval, so the next still falls due while one is still running. Four
    // stills in turn take at least 4.8 s, well past the planned 2 s; the run goes by its total,
    // not by the clock.
    stills.delay = seconds(1.2);
    start(request(0.5, 2));
    ASSERT_EQ(capture->total(), 4);
    advance(30);
    EXPECT_EQ(stills.mostAtOnce, 1);
    EXPECT_EQ(stills.started, 4);
    EXPECT_EQ(capture->captured.get(), 4);
    EXPECT_EQ(host->saved, 4);
    EXPECT_EQ(toastMessages, std::vector<std::string>{"Timed capture complete \u2014 4 shots"});
}

TEST_F(TimedCaptureTest, StopDropsTheStillInFlightAndEndsOnce)
{
    stills.delay = seconds(0.4);
    start(request(1, 10));
    // The stills run from 0.5 to 0.9 s and from 1.5 to 1.9 s, so 1.6 s lies inside the second.
    advance(1.6); // the first still saved, the second under way
    ASSERT_EQ(host->saved, 1);
    ASSERT_TRUE(capture->isShotInFlight());
    capture->finishTimedCapture();
    // The second call must find the run already over: a repeated stop neither reports the end
    // again nor shows another toast.
    capture->finishTimedCapture();
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(capture->cancelled());
    // Passes 1.9 s, when the dropped still calls back into a run that has ended.
    advance(5);
    EXPECT_EQ(host->saved, 1) << "the late still is dropped";
    EXPECT_EQ(stills.started, 2);
    EXPECT_EQ(toastMessages, std::vector<std::string>{"Timed capture complete \u2014 1 shot"});
}

TEST_F(TimedCaptureTest, StopBeforeTheFirstStillEndsSilentlyAndCancelsTheStart)
{
    start(request(1, 10));
    // Earlier than the first still at 0.5 s, so only the delayed start is pending when the run is
    // stopped.
    advance(0.2);
    capture->finishTimedCapture();
    advance(5);
    EXPECT_EQ(stills.started, 0);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(toastMessages.empty());
    // The folder is made at the start of the run, before there is a still to put in it.
    EXPECT_TRUE(std::filesystem::is_directory(home.home() / "Pictures" /
                                              "Tervalin Timed Capture 2026-01-01 at 00.00.00"))
        << "the empty folder stays";
}

TEST_F(TimedCaptureTest, ANewRunFinishesTheOneShootingAndDropsItsLateStill)
{
    // The second still runs from 1.5 to 1.8 s, so it is in flight when the new run starts at 1.6
    // s.
    stills.delay = seconds(0.3);
    start(request(1, 10));
    advance(1.6); // one still saved, the second in flight
    const auto first = capture->captureGeneration();
    start(request(1, 2));
    EXPECT_NE(capture->captureGeneration(), first);
    EXPECT_EQ(toastMessages, std::vector<std::string>{"Timed capture complete \u2014 1 shot"})
        << "the earlier run ends as Stop ends it";
    EXPECT_EQ(capture->captured.get(), 0);
    // Brings the clock to 1.8 s, when the old still is due, but not to 2.1 s, when the new run
    // takes its first. A count above 0 could only come from the old run.
    advance(0.2);
    EXPECT_EQ(capture->captured.get(), 0) << "the earlier run's still is not counted by the new one";
    advance(5);
    EXPECT_EQ(capture->captured.get(), 2);
    // One file from the first run and two from the second; the late still was not saved.
    EXPECT_EQ(host->saved, 3);
}

TEST_F(TimedCaptureTest, ARegionIsCutOutOfItsDisplaysStillAtTheDisplaysScale)
{
    CaptureRequest made = request(1, 1);
    // The region brings its own display, unlike the fixture's 64 x 40 screen, which could not hold
    // it.
    platform::DisplayScreen retina;
    retina.frame = {0, 0, 800, 500};
    retina.backingScaleFactor = 2;
    made.region = RegionSelection{{10, 20, 300, 200}, retina};
    start(made);
    advance(2);
    // 300 x 200 points at scale 2 are 600 x 400 pixels, cut from a still of 1600 x 1000.
    EXPECT_EQ(host->sizes, (std::vector<std::pair<int, int>>{{600, 400}}));
}

TEST_F(TimedCaptureTest, AGifRunBuildsItsTimelapseAndRevealsIt)
{
    start(request(0.5, 10, TimelapseAssembly::gif));
    // The fifth still starts at 2.5 s and takes 0.1 s, so it is just delivered. The run was
    // planned for 20 and is ended by the stop.
    advance(2.6); // five stills
    capture->finishTimedCapture();
    // Checked before settle: the building toast appears on the stop itself, while the file is made
    // only once the queues run.
    EXPECT_EQ(toastMessages, std::vector<std::string>{"Building GIF\u2026"});
    settle();
    ASSERT_EQ(toastMessages.size(), 2u);
    EXPECT_EQ(toastMessages[1], "GIF saved");
    const auto folder = home.home() / "Pictures" / "Tervalin Timed Capture 2026-01-01 at 00.00.00";
    const auto names = folderFiles(folder);
    ASSERT_EQ(names.size(), 6u);
    // "Timelapse" sorts after "Shot", so the GIF is last. Its stamp is the virtual time of the
    // end, 2.6 s, cut to whole seconds.
    EXPECT_EQ(names.back(), "Timelapse 2026-01-01T00-00-02Z.gif");
    EXPECT_EQ(reveal.requests(), (std::vector<Request>{{Request::Kind::revealFile, folder / names.back()}}));
}

TEST_F(TimedCaptureTest, AFailedTimelapseSaysFramesSavedAndRevealsTheFolder)
{
    // Set before the run starts, so it is in place when the assembly begins in settle.
    encoder.failAppend(0);
    start(request(0.5, 1, TimelapseAssembly::mp4));
    // Both planned stills are delivered by 1.1 s, so the run ends by itself and no stop is needed.
    advance(1.2);
    settle();
    EXPECT_EQ(toastMessages, (std::vector<std::string>{"Building video\u2026", "Frames saved"}));
    const auto folder = home.home() / "Pictures" / "Tervalin Timed Capture 2026-01-01 at 00.00.00";
    EXPECT_EQ(reveal.requests(), (std::vector<Request>{{Request::Kind::revealFile, folder}}));
    EXPECT_EQ(folderFiles(folder).size(), 2u) << "the stills stay, the partial video goes";
}

TEST_F(TimedCaptureTest, AnAssemblyOverrunByANewRunWritesItsFileQuietly)
{
    start(request(0.5, 10, TimelapseAssembly::mp4));
    advance(1.2); // two stills
    // Started before settle, so the first run ends and its assembly is still waiting when the new
    // run takes over. The reply then belongs to an older run and must show no toast and reveal
    // nothing.
    start(request(1, 10));
    settle();
    EXPECT_EQ(toastMessages, std::vector<std::string>{"Building video\u2026"});
    EXPECT_TRUE(reveal.requests().empty());
    const auto folder = home.home() / "Pictures" / "Tervalin Timed Capture 2026-01-01 at 00.00.00";
    // The stamp comes from the end of the first run at 1.2 s, and the two frames are its two
    // stills.
    const auto video = encoder.video(folder / "Timelapse 2026-01-01T00-00-01Z.mp4");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->firstPixels.size(), 2u);
}

TEST_F(TimedCaptureTest, APlannedTotalIsTheRoundedNumberOfIntervalsAndAtLeastOne)
{
    const struct {
        double duration, interval;
        std::int64_t total;
    } cases[] = {{1, 0.5, 2}, {10, 3, 3}, {60, 3, 20}, {7.5, 3, 3}, {1, 3, 1}, {60, 0.2, 120}, {60, 0, 120}};
    // 7.5 / 3 is 2.5 and rounds up to 3, while 1 / 3 would round to 0 and is raised to 1.
    // Intervals of 0.2 and 0 both give the 120 that 60 / 0.5 would, so a zero interval still
    // yields a finite total.
    for (const auto& each : cases)
        EXPECT_EQ(TimedCapture::plannedTotal(each.duration, each.interval), each.total)
            << each.duration << " / " << each.interval;
}

} // namespace
} // namespace tervalin::app
