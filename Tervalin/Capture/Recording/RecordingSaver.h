// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Tervalin/Capture/Recording/CaptureOptions.h"
#include "Tervalin/Capture/Recording/ScreenRecordingEngine.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class FileManager;
class FileReveal;
class VideoDecoder;
} // namespace platform

namespace tervalin::app {

class ToastController;

// What becomes of a stopped recording: the MP4 moved into the run's folder
// under a dated name, or turned into a GIF there, with the toasts, the
// reveal in the file manager and the log lines of each outcome. A failure
// always keeps the temporary file. Main queue only; moving the MP4 into
// place and the GIF export run on the export queue.
class RecordingSaver {
public:
    struct Services {
        platform::FileManager& files;
        platform::Scheduler& scheduler;
        ToastController& toasts;
        platform::FileReveal& reveal;
        platform::VideoDecoder& decoder;
        // Where recordings are moved into place and GIF exports run, off
        // the main queue.
        std::shared_ptr<platform::Queue> exportQueue;
    };

    // One recording being saved.
    struct Job {
        std::filesystem::path folder;
        VideoFormat videoFormat = VideoFormat::mp4;
        GifQuality gifQuality = GifQuality::medium;
        // Whether the recording is still the controller's current one: only
        // then does it show toasts and reveal its file.
        std::function<bool()> isCurrent;
        // Set when a newer run replaces this one: nothing more is saved and
        // a GIF export in progress stops.
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    };

    static constexpr double toastSeconds = 1.8;

    explicit RecordingSaver(Services services) : services_(std::move(services)) {}

    // Stops the engine and saves its file; `done` comes last, whatever
    // happened. The engine is kept until then. `stopped`, when given, comes
    // as soon as the engine has let go of the screen and the sound, before
    // the save: a new recording may start from then on.
    void finishRecording(std::shared_ptr<ScreenRecordingEngine> engine, Job job, std::function<void()> done,
                         std::function<void()> stopped = {});
    // Saves a finished recording; `done` with the saved file, if any. The
    // recording's lock is held until then.
    void saveRecording(FinishedRecording recording, Job job,
                       std::function<void(std::optional<std::filesystem::path>)> done);
    // "Building GIF… 42%" while the recording is current.
    void showGIFProgress(const Job& job, double fraction);
    // The application is ending: GIF exports under way stop (their partial
    // GIF goes) and every recording, these too, is saved as an MP4, which
    // takes no longer than a move.
    void finishForQuit();

private:
    void toast(const Job& job, const std::string& message, const std::string& symbol);
    void keptOriginal(const Job& job, const std::string& description, const std::filesystem::path& file);
    void saved(const Job& job, const std::string& message, const std::filesystem::path& file);

    void saveMP4(FinishedRecording recording, const Job& job, const std::string& baseName,
                 std::function<void(std::optional<std::filesystem::path>)> done);

    Services services_;
    bool quitting_ = false;
    // The cancel flags of the GIF exports under way.
    std::vector<std::shared_ptr<std::atomic<bool>>> exports_;
};

} // namespace tervalin::app
