// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Record/RecordPanels.h"
#include "Tervalin/Capture/Recording/RecordingSaver.h"
#include "Tervalin/Capture/Recording/ScreenRecordingEngine.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Defaults;
class FileManager;
class ScreenRecorder;
} // namespace platform

namespace tervalin::app {

class ToastController;

// A timed capture as the window starts it: a still every interval until
// its count is reached or it is finished, then its assembly.
class TimedShooting {
public:
    virtual ~TimedShooting() = default;
    virtual void start(const CaptureRequest& request) = 0;
    // Still taking stills.
    virtual bool isRunning() const = 0;
    // As the HUD's Stop: the stills taken are kept and assembled.
    virtual void finish() = 0;
    // Called when a run ends, by itself or by finish().
    virtual void setOnFinished(std::function<void()> finished) = 0;
    // Stills taken in the current run.
    virtual platform::Published<std::int64_t>& captured() = 0;
    // Stills a run of the request takes.
    virtual std::int64_t plannedTotal(const CaptureRequest& request) const = 0;
};

// One recording, from Start until its file is saved.
struct CaptureSession {
    CaptureRequest request;
    platform::DisplayScreen screen;
    platform::RecordingSettings settings;
    // Made at Start and readied during the pause, so that the capture
    // begins as soon as the pause is over, when it becomes `engine`. A stop
    // before then drops it unstarted, leaving nothing behind. Or why it
    // could not be made, told once the pause is over.
    std::shared_ptr<ScreenRecordingEngine> prepared;
    std::optional<RecorderError> preparationFailure;
    std::shared_ptr<ScreenRecordingEngine> engine;
    // The 0.4 s before the engine starts.
    platform::WorkItem startup;
    bool stopRequested = false;
    bool started = false;
    bool finishing = false;
    // The engine holds the screen: from its creation until its stop.
    bool engineBusy = false;
};

// The one controller behind the "Capture & Record" window: it opens the
// window, lets the user pick a region, and runs what Start asks for, a
// recording of the screen or a timed capture, with its HUD. Main queue
// only; made and kept through a shared pointer, so delayed steps hold it
// weakly and do nothing once it is gone, or once their run is no longer
// the current one.
class TimedCaptureController final : public std::enable_shared_from_this<TimedCaptureController> {
public:
    struct Services {
        platform::Scheduler& scheduler;
        platform::ScreenRecorder& recorder;
        platform::FileManager& files;
        platform::Defaults& defaults;
        ToastController& toasts;
        RecordingSaver& saver;
        CaptureConfigWindows& windows;
        CaptureHudPanels& huds;
        std::function<std::shared_ptr<RecordingRegionPicking>()> makeRegionPicker;
        // The screen holding the pointer, else the main one.
        std::function<std::optional<platform::DisplayScreen>()> screenUnderPointer;
        // Where display space turns over (platform::DesktopSpace): the
        // desktop's y = 0.
        std::function<double()> desktopHeight;
        // Timed captures; none in a build without them.
        TimedShooting* timedShooting = nullptr;
    };

    // The pause between Start and the engine, for the window to leave the
    // screen and the user's window to come forward.
    static constexpr platform::Duration startupDelay = platform::seconds(0.4);
    static constexpr platform::Duration tickInterval = platform::seconds(0.2);
    static constexpr double toastSeconds = 1.8;

    explicit TimedCaptureController(Services services);
    ~TimedCaptureController();
    TimedCaptureController(const TimedCaptureController&) = delete;
    TimedCaptureController& operator=(const TimedCaptureController&) = delete;

    // Opens the window in `mode` with the screenshot folder as its folder;
    // an open window comes to the front, switched to `mode`.
    void showConfigWindow(std::filesystem::path screenshotFolder, CaptureMode mode);
    bool isConfigWindowOpen() const { return configWindow_ != nullptr; }
    void closeConfigWindow();
    // Start: a recording or a timed capture. A recording still running or
    // finishing is stopped and saved first, a timed capture finished.
    void begin(CaptureRequest request);
    // Hides the window while the user picks; `done` gets the region or none.
    void pickRegion(RegionCompletion done);
    void stopVideo();
    // The HUD's Stop, by the run's mode.
    void stopFromHUD();
    // The application is ending: the recording is stopped and saved as by
    // its Stop (a GIF one kept as an MP4, a GIF export under way cancelled),
    // and `finished` is called once nothing is left to save.
    void finishForQuit(std::function<void()> finished);

    // Seconds recorded, for the HUD; every 0.2 s while recording.
    platform::Published<double> elapsed{0.0};
    CaptureMode mode() const { return mode_; }
    // The current recording, if any.
    const CaptureSession* videoSession() const { return videoSession_.get(); }

private:
    using Session = std::shared_ptr<CaptureSession>;

    void startRun(CaptureRequest request);
    void startVideo(CaptureRequest request);
    void prepareRecording(const Session& session);
    void startRecording(const Session& session);
    void engineStarted(const Session& session, const std::optional<RecorderError>& failure);
    void tick();
    void finalizeVideo(const Session& session);
    void recordingEnded(const Session& session);
    void recordingFailedToStart(const Session& session, const std::optional<RecorderError>& error);
    void engineSettled(const Session& session);
    void answerQuitOnceSaved();
    bool earlierRecordingHoldsTheScreen() const;
    void showHUD(CaptureHudSetup setup);
    bool isCurrent(const Session& session) const { return session == videoSession_; }
    template <typename F>
    auto weakly(F work);

    Services services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::unique_ptr<CaptureConfigWindow> configWindow_;
    std::shared_ptr<RecordingRegionPicking> regionPicker_;
    std::unique_ptr<CaptureHudPanel> hud_;
    CaptureMode mode_ = CaptureMode::video;
    Session videoSession_;
    // Earlier recordings that a new run stopped, until they are saved.
    std::vector<Session> finishing_;
    // A run that waits for an earlier recording to let go of the screen.
    std::optional<CaptureRequest> pendingRun_;
    // Waits for the recordings to be saved before the application ends.
    std::function<void()> quitFinished_;
    platform::Subscription elapsedTimer_;
    std::optional<platform::Duration> recordStart_;
    std::optional<double> maxDuration_;
};

} // namespace tervalin::app
