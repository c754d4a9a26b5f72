// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/TimedCapture.h"

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"
#include "Tervalin/Capture/ScreenCrop.h"
#include "Tervalin/Capture/Timed/TimedCaptureHost.h"
#include "Tervalin/Capture/Timed/TimedCaptureStills.h"
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"
#include "Tervalin/Capture/ToastController.h"

#include "Platform/Desktop/FileReveal.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

// Runs a timed capture: takes stills of a region or of the screen under the pointer at an
// interval, saves them to a folder and can have a timelapse built from them. A start arms a
// delayed first shot, then a repeating timer asks for further ones, and the run ends itself once
// enough stills are counted. Timer and delayed start run on the main queue, while the assembly has
// its own serial queue and posts its result back. A generation number, raised at each start and
// each finish, lets late callbacks see that their run is over.
constexpr const char* successSymbol = "checkmark.circle.fill";
constexpr const char* buildingSymbol = "wand.and.stars";
// The window keeps the interval at 0.5 s or more; a shorter one would only
// pile up ticks.
constexpr double shortestInterval = 0.5;

// The pixels of `region` in a still of its whole display, the rectangle
// given from the display's bottom-left corner; none when it does not fit.
std::optional<platform::CapturedImage> cropToRegion(const platform::CapturedImage& still,
                                                    const RegionSelection& region)
{
    const auto& frame = region.screen.frame;
    const auto& rect = region.rect;
    return cropScreenImage(still, {frame.width, frame.height},
                           flippedToTopLeft(vantrel::core::Rect(rect.x, rect.y, rect.width, rect.height), frame.height));
}

std::string completionText(std::size_t stills)
{
    return "Timed capture complete \u2014 " + std::to_string(stills) + " shot" + (stills == 1 ? "" : "s");
}

} // namespace

TimedCapture::TimedCapture(Services services)
    : services_(std::move(services)), mainQueue_(services_.scheduler.mainQueue()),
      assemblyQueue_(services_.scheduler.makeSerialQueue("com.caldremon.tervalin.timelapse"))
{
}

// The flag is shared with the assembly task, which holds its own handle to it and can read it
// after this object is gone.
TimedCapture::~TimedCapture()
{
    *shuttingDown_ = true;
    pendingStart_.cancel();
}

std::int64_t TimedCapture::plannedTotal(double duration, double interval)
{
    // 60 s at 0.2 s counts as 60 / 0.5 = 120 shots; 10 s at 4 s is 2.5, rounded to 3. A result
    // below 1 or not finite becomes a single shot.
    const double shots = duration / std::max(interval, shortestInterval);
    if (!std::isfinite(shots) || shots < 1)
        return 1;
    return static_cast<std::int64_t>(std::llround(shots));
}

void TimedCapture::start(const CaptureRequest& request, std::weak_ptr<TimedCaptureHost> host)
{
    // A run still shooting ends as Stop would end it: its stills are kept
    // and its timelapse is built.
    finishTimedCapture();

    // The finish above may have queued a timelapse under the previous number. Raising it here
    // drops that timelapse's closing toast and reveal, so they do not interrupt the new run.
    ++generation_;
    cancelled_ = false;
    running_ = true;
    region_ = request.region;
    interval_ = std::isfinite(request.interval) ? std::max(request.interval, shortestInterval) : shortestInterval;
    total_ = plannedTotal(request.duration, interval_);
    captured.set(0);
    savedURLs_.clear();
    assembly_ = request.assembly;
    playbackFPS_ = request.playbackFPS;
    gifQuality_ = request.gifQuality;
    host_ = std::move(host);
    folder_.reset();
    // Without a host or a folder the run still shoots and counts, but it saves nothing and ends
    // without a toast.
    if (const auto owner = host_.lock())
        folder_ = owner->makeTimedCaptureFolder(request.folder.empty() ? std::nullopt
                                                                        : std::optional(request.folder));
    const Generation generation = generation_;
    pendingStart_ = mainQueue_->asyncAfter(firstShotDelay, lifetime_.guard([this, generation] {
        beginShooting(generation);
    }));
}

void TimedCapture::beginShooting(Generation generation)
{
    // A start that was stopped or replaced during the delay must not set up a timer.
    if (generation != generation_ || cancelled_ || !running_)
        return;
    // The timer first: a still that completes at once may already finish
    // the run, which then stops the timer.
    timer_ = services_.scheduler.scheduleRepeating(mainQueue_, platform::seconds(interval_),
                                                   lifetime_.guard([this] { captureNextShot(); }));
    captureNextShot();
}

void TimedCapture::captureNextShot()
{
    if (!running_)
        return;
    if (captured.get() >= total_) {
        finishTimedCapture();
        return;
    }
    // One still at a time: with slow stills the run takes longer rather
    // than starting still after still that all finish together.
    if (shotInFlight_)
        return;
    std::optional<platform::DisplayScreen> screen;
    if (region_)
        screen = region_->screen;
    else if (services_.screenUnderPointer)
        screen = services_.screenUnderPointer();
    // No screen to shoot: nothing is counted, and the next tick asks again.
    if (!screen)
        return;
    // Set before the call, since a still may complete inside it. Set afterwards, the flag would
    // stay up and block the shots that follow.
    shotInFlight_ = true;
    const Generation generation = generation_;
    services_.stills.takeStill(*screen, lifetime_.guard([this, generation](platform::SharedImage image) {
        shotTaken(generation, std::move(image));
    }));
}

void TimedCapture::shotTaken(Generation generation, platform::SharedImage image)
{
    // Cleared ahead of the early returns, also for a still of an earlier run. start() leaves the
    // flag alone, so such a still holds back the new run's shots until it lands here.
    shotInFlight_ = false;
    if (!image) {
        // Not counted: the next tick tries again.
        recordingLogger().debug("Timed capture still failed");
        return;
    }
    // A still that lands after its run ended is neither saved nor counted.
    if (generation != generation_ || cancelled_)
        return;
    if (region_) {
        if (auto cropped = cropToRegion(*image, *region_))
            image = std::make_shared<const platform::CapturedImage>(std::move(*cropped));
    }
    const auto host = host_.lock();
    if (folder_ && host) {
        EncodedScreenshot capture(image, services_.codec);
        // A save that fails still counts as a shot below, so the run keeps its length and the
        // closing toast may name fewer shots than planned.
        if (const auto saved = host->saveScreenshot(capture, *folder_))
            savedURLs_.push_back(*saved);
    }
    captured.set(captured.get() + 1);
    if (captured.get() >= total_)
        finishTimedCapture();
}

void TimedCapture::finishTimedCapture()
{
    if (!running_)
        return;
    // Lowered before onFinished is called, so a second finish from there, or a later Stop, returns
    // at once.
    running_ = false;
    // Turns away the still that may be in flight. The timelapse below is started with the raised
    // number, so its reply stays valid until another run starts.
    ++generation_;
    cancelled_ = true;
    timer_.cancel();
    pendingStart_.cancel();
    if (onFinished)
        onFinished();

    std::vector<std::filesystem::path> stills = std::move(savedURLs_);
    savedURLs_.clear();
    const std::optional<std::filesystem::path> folder = std::move(folder_);
    // A moved-from optional still holds a value, so the reset is what empties it.
    folder_.reset();
    // With nothing saved there is nothing to announce, reveal or assemble.
    if (!folder || stills.empty())
        return;

    const auto seconds = platform::seconds(toastSeconds);
    switch (assembly_) {
    case TimelapseAssembly::none:
        services_.toasts.present(completionText(stills.size()), successSymbol, seconds);
        services_.reveal.revealFile(*folder, mainQueue_, {});
        return;
    case TimelapseAssembly::gif:
        services_.toasts.present("Building GIF\u2026", buildingSymbol, seconds);
        break;
    case TimelapseAssembly::mp4:
        services_.toasts.present("Building video\u2026", buildingSymbol, seconds);
        break;
    }
    assembleTimelapse(assembly_, std::move(stills), static_cast<double>(playbackFPS_), maxPixelSize(gifQuality_),
                      *folder, generation_);
}

void TimedCapture::assembleTimelapse(TimelapseAssembly assembly, std::vector<std::filesystem::path> stills,
                                     double fps, double gifMaxSide, std::filesystem::path folder,
                                     Generation generation)
{
    TimelapseJob job{assembly, std::move(stills), fps, gifMaxSide, std::move(folder)};
    const std::string stamp = timelapseStamp(services_.scheduler.now());
    // The reply takes its own copy of the folder here, before the job is moved into the task
    // below.
    auto reply = lifetime_.guard([this, generation, assembly, folder = job.folder](
                                     const std::optional<std::filesystem::path>& made) {
        // A newer run has started or ended since: the file stays, quietly.
        if (generation != generation_)
            return;
        assembled(assembly, made, folder);
    });
    // The task itself does not capture `this`. Only the guarded reply uses the controller, and it
    // is posted to the main queue to run there.
    assemblyQueue_->async([&assembler = services_.assembler, job = std::move(job), stamp, mainQueue = mainQueue_,
                           cancelled = shuttingDown_, reply = std::move(reply)] {
        const auto made = assembler.assembleTimelapseFile(job, stamp, *cancelled);
        mainQueue->async([reply, made] { reply(made); });
    });
}

void TimedCapture::assembled(TimelapseAssembly assembly, const std::optional<std::filesystem::path>& made,
                             const std::filesystem::path& folder)
{
    // When no file was made, the stills are still in the folder, so the toast speaks of the frames
    // and the folder is revealed instead.
    std::string message = "Frames saved";
    if (made)
        message = assembly == TimelapseAssembly::gif ? "GIF saved" : "Video saved";
    services_.toasts.present(message, successSymbol, platform::seconds(toastSeconds));
    services_.reveal.revealFile(made.value_or(folder), mainQueue_, {});
}

} // namespace tervalin::app
