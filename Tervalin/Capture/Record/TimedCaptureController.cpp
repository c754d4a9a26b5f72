// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Record/TimedCaptureController.h"

#include "Tervalin/Capture/Recording/RecordingFiles.h"
#include "Tervalin/Capture/Recording/RecordingGeometry.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"
#include "Tervalin/Capture/ToastController.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <algorithm>
#include <utility>

namespace tervalin::app {

namespace {

// Takes a run from the window to its end, with one current run at a time. begin ends the earlier
// run, then starts the new one or parks it until engineSettled finds the screen free. A recording
// passes through startVideo, the pause, startRecording and engineStarted; finalizeVideo hands it
// to the saver and recordingEnded clears it. videoSession_ is the current recording and finishing_
// holds those a newer run displaced, so late answers are checked with isCurrent before they touch
// the shared strip and clock.
constexpr const char* failureSymbol = "exclamationmark.triangle.fill";

} // namespace

// Wraps work so that it gets the controller only if it still exists; otherwise the call is
// dropped. The lock lasts for the whole call, so the work may release the last other owner. The
// return type is deduced, so this definition must stay above its uses.
template <typename F>
auto TimedCaptureController::weakly(F work)
{
    return [weak = weak_from_this(), work = std::move(work)](auto&&... arguments) {
        if (auto self = weak.lock())
            work(*self, std::forward<decltype(arguments)>(arguments)...);
    };
}

// mainQueue_ reads services_, not the moved-from parameter, so services_ must stay declared before
// it.
TimedCaptureController::TimedCaptureController(Services services)
    : services_(std::move(services)), mainQueue_(services_.scheduler.mainQueue())
{
}

TimedCaptureController::~TimedCaptureController() = default;

void TimedCaptureController::showConfigWindow(std::filesystem::path screenshotFolder, CaptureMode mode)
{
    // One window: a second request must not leave an orphan on screen whose
    // Cancel would close the newer one.
    if (configWindow_) {
        configWindow_->bringToFront(mode);
        return;
    }
    CaptureConfigCallbacks callbacks;
    callbacks.start = weakly([](TimedCaptureController& self, CaptureRequest request) { self.begin(std::move(request)); });
    callbacks.pickRegion = weakly([](TimedCaptureController& self, RegionCompletion done) { self.pickRegion(std::move(done)); });
    callbacks.cancel = weakly([](TimedCaptureController& self) { self.closeConfigWindow(); });
    callbacks.audioModeChanged = weakly([](TimedCaptureController& self, RecorderAudioMode audio) {
        storeAudioMode(self.services_.defaults, audio);
    });
    configWindow_ = services_.windows.open(
        CaptureConfig(mode, std::move(screenshotFolder), storedAudioMode(services_.defaults)), std::move(callbacks));
    // While the user chooses, the recorder's libraries load, so that Start
    // does not wait for them.
    services_.recorder.warmUp();
}

void TimedCaptureController::closeConfigWindow()
{
    regionPicker_.reset();
    configWindow_.reset();
}

void TimedCaptureController::pickRegion(RegionCompletion done)
{
    if (configWindow_)
        configWindow_->hide();
    // No factory and a factory that returns null end alike: as a cancelled pick, further down.
    regionPicker_ = services_.makeRegionPicker ? services_.makeRegionPicker() : nullptr;
    auto picked = [weak = weak_from_this(), done = std::move(done)](std::optional<RegionSelection> region) {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->configWindow_)
            self->configWindow_->show();
        // The picker is done with; it may be the caller, so it goes later.
        self->mainQueue_->async([picker = std::move(self->regionPicker_)] {});
        done(std::move(region));
    };
    if (!regionPicker_)
        return picked(std::nullopt);
    // The picker may answer before pick returns, as it does when no screen is found. regionPicker_
    // is then already empty, and the block queued above keeps the picker alive until this call has
    // unwound.
    regionPicker_->pick(std::move(picked));
}

void TimedCaptureController::begin(CaptureRequest request)
{
    // An earlier run is ended as its Stop would end it: a recording is
    // finished and saved, a timed capture keeps its stills and assembles
    // them. The new one starts once the earlier engine let go of the
    // screen.
    if (videoSession_) {
        stopVideo();
        // One still waiting for its engine has nothing to finish.
        if (videoSession_->engine)
            finishing_.push_back(videoSession_);
        // From here isCurrent fails for the earlier session, so its late answers leave the new
        // run's strip and clock alone.
        videoSession_.reset();
        recordStart_.reset();
    }
    if (services_.timedShooting && services_.timedShooting->isRunning())
        services_.timedShooting->finish();
    configWindow_.reset();
    regionPicker_.reset();
    if (earlierRecordingHoldsTheScreen()) {
        // A further Start while this one waits replaces it, so only the latest request runs.
        pendingRun_ = std::move(request);
        return;
    }
    startRun(std::move(request));
}

bool TimedCaptureController::earlierRecordingHoldsTheScreen() const
{
    // A session can stay in finishing_ while its file is still being saved; only a busy engine
    // holds up the next run.
    return std::any_of(finishing_.begin(), finishing_.end(), [](const Session& session) { return session->engineBusy; });
}

void TimedCaptureController::startRun(CaptureRequest request)
{
    mode_ = request.mode;
    if (request.mode == CaptureMode::video)
        return startVideo(std::move(request));
    TimedShooting* shooting = services_.timedShooting;
    if (!shooting)
        return;
    // The mode check keeps a timed capture that ends late from removing the strip of a recording
    // started since.
    shooting->setOnFinished(weakly([](TimedCaptureController& self) {
        if (self.mode_ == CaptureMode::timelapse)
            self.hud_.reset();
    }));
    shooting->start(request);
    CaptureHudSetup setup;
    setup.mode = CaptureMode::timelapse;
    setup.total = shooting->plannedTotal(request);
    setup.captured = &shooting->captured();
    showHUD(std::move(setup));
}

void TimedCaptureController::startVideo(CaptureRequest request)
{
    auto session = std::make_shared<CaptureSession>();
    session->request = std::move(request);
    videoSession_ = session;
    elapsed.set(0);
    maxDuration_ = session->request.maxDuration;
    // A region is recorded on its own screen, wherever the pointer is.
    std::optional<platform::DisplayScreen> screen =
        session->request.region ? std::optional(session->request.region->screen) : services_.screenUnderPointer();
    if (!screen)
        return;
    session->screen = *screen;
    CaptureHudSetup setup;
    setup.mode = CaptureMode::video;
    setup.elapsed = &elapsed;
    // The region counts y from the bottom. On a desktop 1080 high with the screen at y 0, a region
    // at y 780 and 200 high ends at 980, so its top is 1080 - 980 = 100.
    if (const auto& region = session->request.region) {
        // The desktop's points from the top left, as the strip is placed.
        const double top = services_.desktopHeight() - (region->screen.frame.y + region->rect.maxY());
        setup.keepClearOf = vantrel::core::Rect(region->screen.frame.x + region->rect.x, top, region->rect.width,
                                                region->rect.height);
    }
    showHUD(std::move(setup));
    prepareRecording(session);
    // The session keeps its start-up work: the work keeps the session only
    // weakly, or neither would ever go.
    session->startup =
        mainQueue_->asyncAfter(startupDelay, weakly([weakSession = std::weak_ptr(session)](TimedCaptureController& self) {
            const Session current = weakSession.lock();
            if (current && self.isCurrent(current) && !current->stopRequested)
                self.startRecording(current);
        }));
}

void TimedCaptureController::prepareRecording(const Session& session)
{
    session->settings = recordingSettings(session->request, session->screen, services_.desktopHeight());
    std::filesystem::path output;
    try {
        output = temporaryRecordingPath(services_.files);
    } catch (const platform::FileError& error) {
        session->preparationFailure = RecorderError::writeFailed(error.code().message());
        return;
    }
    session->prepared = std::make_shared<ScreenRecordingEngine>(output, services_.recorder, mainQueue_);
    session->prepared->prepare(session->settings);
}

void TimedCaptureController::startRecording(const Session& session)
{
    if (session->preparationFailure)
        return recordingFailedToStart(session, session->preparationFailure);
    // Until now a stop could simply drop the prepared engine. Once it has become the session's
    // engine, it has to be stopped and what it recorded saved.
    const auto engine = std::exchange(session->prepared, nullptr);
    // The message itself is not shown: what was recorded is saved as after
    // the user's Stop.
    // The engine keeps its callbacks and the session keeps the engine: the
    // callbacks keep the session only weakly.
    engine->onUnexpectedStop = weakly([weakSession = std::weak_ptr(session)](TimedCaptureController& self,
                                                                             const RecorderError&) {
        const Session current = weakSession.lock();
        if (current && self.isCurrent(current))
            self.stopVideo();
    });
    // Both are set before start, so that even an immediate answer finds the engine in place.
    session->engine = engine;
    session->engineBusy = true;
    engine->start(session->settings, weakly([weakSession = std::weak_ptr(session)](TimedCaptureController& self,
                                                                          std::optional<RecorderError> failure) {
                      // There is no isCurrent check here: a session that was stopped or displaced
                      // during the start must still be finalized, or its engine would go on
                      // recording.
                      if (const Session current = weakSession.lock())
                          self.engineStarted(current, failure);
                  }));
}

void TimedCaptureController::engineStarted(const Session& session, const std::optional<RecorderError>& failure)
{
    if (failure) {
        auto engine = std::exchange(session->engine, nullptr);
        // The callback holds the engine and the session until the stop is answered. The session
        // leaves finishing_ first, so that engineSettled no longer counts it when it looks for a
        // waiting run to start.
        engine->stop(weakly([session, engine](TimedCaptureController& self, const ScreenRecordingEngine::Result&) {
            std::erase(self.finishing_, session);
            self.engineSettled(session);
            self.answerQuitOnceSaved();
        }));
        // After a stop the user no longer expects this recording, so its failure is not shown.
        if (isCurrent(session) && !session->stopRequested)
            recordingFailedToStart(session, failure);
        answerQuitOnceSaved();
        return;
    }
    session->started = true;
    // A stop that came while the engine was starting could not finalize, as started was still
    // false; it is made good here.
    if (!isCurrent(session) || session->stopRequested)
        return finalizeVideo(session);
    recordStart_ = services_.scheduler.uptime();
    elapsedTimer_ = services_.scheduler.scheduleRepeating(mainQueue_, tickInterval,
                                                          weakly([](TimedCaptureController& self) { self.tick(); }));
}

void TimedCaptureController::tick()
{
    // Time is measured from the engine's start, not summed from ticks, so the pause is not counted
    // and late ticks add no drift.
    if (recordStart_)
        elapsed.set(platform::toSeconds(services_.scheduler.uptime() - *recordStart_));
    // Checked only on ticks, so a limit of 10 s stops at the first tick at or after 10 s.
    if (maxDuration_ && elapsed.get() >= *maxDuration_)
        stopFromHUD();
}

void TimedCaptureController::stopFromHUD()
{
    if (mode_ == CaptureMode::video)
        return stopVideo();
    if (services_.timedShooting)
        services_.timedShooting->finish();
}

void TimedCaptureController::stopVideo()
{
    // A copy, as saving may clear videoSession_ while the session is still in use here.
    const Session session = videoSession_;
    if (!session || session->stopRequested)
        return;
    session->stopRequested = true;
    session->startup.cancel();
    session->prepared.reset();
    elapsedTimer_.cancel();
    hud_.reset();
    // Before that, a stop in the pause has nothing to save, and one during the engine's start is
    // finished by engineStarted.
    if (session->started)
        finalizeVideo(session);
}

void TimedCaptureController::finishForQuit(std::function<void()> finished)
{
    // Stored before the stop, so that a save that ends at once can already answer.
    quitFinished_ = std::move(finished);
    services_.saver.finishForQuit();
    stopVideo();
    answerQuitOnceSaved();
}

void TimedCaptureController::answerQuitOnceSaved()
{
    if (!quitFinished_)
        return;
    // A session whose engine never started has nothing to save.
    const bool saving = (videoSession_ && videoSession_->engine) || !finishing_.empty();
    if (!saving)
        std::exchange(quitFinished_, nullptr)();
}

void TimedCaptureController::finalizeVideo(const Session& session)
{
    // A second request to finalize does nothing, so a recording goes to the saver once.
    if (session->finishing || !session->engine)
        return;
    session->finishing = true;
    RecordingSaver::Job job;
    job.folder = session->request.folder;
    job.videoFormat = session->request.videoFormat;
    job.gifQuality = session->request.gifQuality;
    // A recording that a newer run stopped still tells how its save went.
    job.isCurrent = [weak = weak_from_this()] { return !weak.expired(); };
    services_.saver.finishRecording(
        session->engine, std::move(job),
        weakly([session](TimedCaptureController& self) { self.recordingEnded(session); }),
        weakly([session](TimedCaptureController& self) { self.engineSettled(session); }));
}

void TimedCaptureController::recordingEnded(const Session& session)
{
    // The engine goes first, because answerQuitOnceSaved takes a current session with an engine as
    // still to be saved.
    session->engine.reset();
    std::erase(finishing_, session);
    if (isCurrent(session)) {
        videoSession_.reset();
        recordStart_.reset();
    }
    answerQuitOnceSaved();
}

void TimedCaptureController::engineSettled(const Session& session)
{
    session->engineBusy = false;
    // With two earlier engines busy, the first to settle changes nothing and the second starts the
    // run. The request is taken out before the call, so it cannot start twice.
    if (pendingRun_ && !earlierRecordingHoldsTheScreen())
        startRun(*std::exchange(pendingRun_, std::nullopt));
}

void TimedCaptureController::recordingFailedToStart(const Session& session, const std::optional<RecorderError>& error)
{
    // A displaced session must not clear the strip and timer, which belong to the newer run.
    if (!isCurrent(session))
        return;
    elapsedTimer_.cancel();
    hud_.reset();
    videoSession_.reset();
    recordingLogger().error("Recording couldn't start" + (error ? ": " + error->description() : std::string()));
    services_.toasts.present(error ? "Recording couldn't start: " + error->description() : "Recording couldn't start",
                             failureSymbol, platform::seconds(toastSeconds));
}

void TimedCaptureController::showHUD(CaptureHudSetup setup)
{
    // Stop looks at mode_ when it is pressed, so recordings and timed captures share one handler.
    setup.stop = weakly([](TimedCaptureController& self) { self.stopFromHUD(); });
    hud_ = services_.huds.show(std::move(setup));
}

} // namespace tervalin::app
