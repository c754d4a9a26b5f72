// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Capture/Recording/CaptureOptions.h"

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Desktop/DisplayList.h"
#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class FileReveal;
class ImageCoding;
} // namespace platform

namespace tervalin::app {

class TimedCaptureHost;
class TimedCaptureStills;
class TimelapseAssembler;
class ToastController;

// One timed capture at a time: a still of the screen (or of the run's
// region) saved into a folder of the run's own every interval, the first
// half a second after the start, until `total` stills were taken or the run
// is finished early; then the folder is revealed, or the stills are rolled
// into a timelapse GIF or MP4 in the background. Only one still is in flight
// at a time: a tick that finds one running does nothing, so slow stills
// delay the run instead of piling up. Every delayed step carries the run's
// generation and does nothing once a newer run started or the run finished.
// Main queue only; made and kept through a shared pointer, so delayed steps
// hold it weakly.
class TimedCapture final : public std::enable_shared_from_this<TimedCapture> {
public:
    using Generation = std::uint64_t;

    struct Services {
        platform::Scheduler& scheduler;
        TimedCaptureStills& stills;
        // Encodes each still for saving.
        const platform::ImageCoding& codec;
        ToastController& toasts;
        platform::FileReveal& reveal;
        // Builds timelapses; runs on a queue of its own.
        TimelapseAssembler& assembler;
        // The display holding the pointer, else the main one; none without
        // displays.
        std::function<std::optional<platform::DisplayScreen>()> screenUnderPointer;
    };

    static constexpr platform::Duration firstShotDelay = platform::seconds(0.5);
    static constexpr double toastSeconds = 1.8;

    explicit TimedCapture(Services services);
    ~TimedCapture();
    TimedCapture(const TimedCapture&) = delete;
    TimedCapture& operator=(const TimedCapture&) = delete;

    // Called once a run has ended (finished, stopped or completed), before
    // its assembly starts: the HUD goes away.
    std::function<void()> onFinished;

    // Starts a run of `request` (its interval, duration, region, folder,
    // assembly, playback rate and GIF quality) with a new generation and its
    // folder made through `host`: the run that was shooting, if any, is
    // finished first, as Stop would. The first still follows 0.5 s later.
    void start(const CaptureRequest& request, std::weak_ptr<TimedCaptureHost> host);
    // The first still and the interval timer, for the run of `generation`.
    void beginShooting(Generation generation);
    // One tick: finishes a complete run, else takes the next still unless
    // one is in flight.
    void captureNextShot();
    // Ends the run: timer stopped, the HUD away, late stills dropped; then
    // the toast and the reveal, or the assembly. Harmless when no run is
    // going.
    void finishTimedCapture();
    // Builds the timelapse in the background; its toast and reveal only
    // while `generation` is still the current one.
    void assembleTimelapse(TimelapseAssembly assembly, std::vector<std::filesystem::path> stills, double fps,
                           double gifMaxSide, std::filesystem::path folder, Generation generation);

    // Stills taken in the current run (the HUD's first number); a still is
    // counted when it was taken, also when saving it failed.
    platform::Published<std::int64_t> captured{0};
    std::int64_t total() const { return total_; }
    double interval() const { return interval_; }
    Generation captureGeneration() const { return generation_; }
    bool cancelled() const { return cancelled_; }
    // From start() until the run is finished.
    bool isRunning() const { return running_; }
    bool isShotInFlight() const { return shotInFlight_; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    const std::vector<std::filesystem::path>& savedURLs() const { return savedURLs_; }

    // Stills a run of `duration` seconds every `interval` seconds takes:
    // rounded halves away from zero, at least 1.
    static std::int64_t plannedTotal(double duration, double interval);

private:
    void shotTaken(Generation generation, platform::SharedImage image);
    void assembled(TimelapseAssembly assembly, const std::optional<std::filesystem::path>& made,
                   const std::filesystem::path& folder);

    Services services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> assemblyQueue_;
    std::weak_ptr<TimedCaptureHost> host_;
    Generation generation_ = 1;
    bool cancelled_ = false;
    bool running_ = false;
    std::int64_t total_ = 0;
    double interval_ = 3.0;
    std::optional<RegionSelection> region_;
    std::optional<std::filesystem::path> folder_;
    std::vector<std::filesystem::path> savedURLs_;
    TimelapseAssembly assembly_ = TimelapseAssembly::none;
    int playbackFPS_ = 15;
    GifQuality gifQuality_ = GifQuality::medium;
    platform::Subscription timer_;
    platform::WorkItem pendingStart_;
    bool shotInFlight_ = false;
    // Set when the controller goes: a running assembly stops.
    std::shared_ptr<std::atomic<bool>> shuttingDown_ = std::make_shared<std::atomic<bool>>(false);
    Lifetime lifetime_;
};

} // namespace tervalin::app
