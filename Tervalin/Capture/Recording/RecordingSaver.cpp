// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/RecordingSaver.h"

#include "Platform/Desktop/FileReveal.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Tervalin/Capture/Recording/GifExport.h"
#include "Tervalin/Capture/Recording/RecordingFiles.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"
#include "Tervalin/Capture/ToastController.h"

#include <cmath>
#include <optional>
#include <string>

namespace tervalin::app {

namespace {

// Takes a recording from a running engine to its final file and tells the user how it went.
// finishRecording stops the engine and hands a finished file to saveRecording, which has the MP4
// moved or a GIF made on the export queue; the outcome then returns to the main queue for the
// toast, the reveal and the `done` callback. quitting_ and exports_ are used only on the main
// queue and need no lock, while the cancel flags are atomic because the export queue reads them.
// The recording's lock travels with its file through these steps.
constexpr const char* failureSymbol = "exclamationmark.triangle.fill";
constexpr const char* successSymbol = "checkmark.circle.fill";
constexpr const char* buildingSymbol = "wand.and.stars";

// A job without an isCurrent callback counts as current, so its toasts and its reveal are shown.
bool current(const RecordingSaver::Job& job) { return !job.isCurrent || job.isCurrent(); }

} // namespace

void RecordingSaver::toast(const Job& job, const std::string& message, const std::string& symbol)
{
    // Asked anew for each toast, since a newer run may have taken over while the save was going
    // on.
    if (current(job))
        services_.toasts.present(message, symbol, platform::seconds(toastSeconds));
}

void RecordingSaver::finishRecording(std::shared_ptr<ScreenRecordingEngine> engine, Job job,
                                     std::function<void()> done, std::function<void()> stopped)
{
    // The callback's capture empties `engine`, so the call goes through a plain pointer. That
    // capture keeps the engine alive until its answer has come.
    auto* stopping = engine.get();
    stopping->stop([this, engine = std::move(engine), job, done = std::move(done),
                    stopped = std::move(stopped)](ScreenRecordingEngine::Result result) {
        // Runs before the result is looked at, so a failed recording frees the way for a new one
        // just as a finished one does.
        if (stopped)
            stopped();
        if (const auto* error = std::get_if<RecorderError>(&result)) {
            recordingLogger().error("Recording finalization failed: " + error->description() +
                                    ". Temporary file: " + engine->outputURL().string());
            std::string message = "Recording failed: " + error->description();
            if (error->unfinishedFile)
                message += ". What was recorded is kept, unfinished, in " + error->unfinishedFile->parent_path().string() + ".";
            toast(job, message, failureSymbol);
            return done();
        }
        // Tested only after a success: a failure is logged even for a cancelled job. The file is
        // left where it is, and `done` still runs.
        if (*job.cancelled)
            return done();
        saveRecording(std::get<FinishedRecording>(std::move(result)), job,
                      [done](const std::optional<std::filesystem::path>&) { done(); });
    });
}

void RecordingSaver::finishForQuit()
{
    // An export stopped by these flags finds quitting_ set when it answers, and so saves the MP4.
    // Without it the stop would be reported as a failed export.
    quitting_ = true;
    for (const auto& cancelled : exports_)
        *cancelled = true;
}

void RecordingSaver::saveMP4(FinishedRecording recording, const Job& job, const std::string& baseName,
                             std::function<void(std::optional<std::filesystem::path>)> done)
{
    // A rename is instant, but into a folder on another file system (a
    // USB stick, a network share) the recording is copied, which takes
    // as long as it is large: off the main queue, like the GIF export.
    auto mainQueue = services_.scheduler.mainQueue();
    // Holds a plain `this`, so the saver must outlive both this work and its answer on the main
    // queue. The lambda is mutable so that the lock can be let go inside it.
    services_.exportQueue->async([this, recording = std::move(recording), job, baseName, mainQueue,
                                  done = std::move(done)]() mutable {
        const std::filesystem::path file = recording.file;
        std::filesystem::path destination;
        std::optional<std::string> failure;
        try {
            destination = recordingDestination(services_.files, job.folder, baseName, "mp4");
            moveRecording(services_.files, file, destination);
        } catch (const platform::FileError& error) {
            // The failure is carried as text to the main queue, because toasts may not be shown
            // from here.
            failure = error.code().message();
        }
        // Saved, or kept where it was: another copy's sweep may offer what
        // is left in the cache folder from now on, and nothing before.
        recording.lock.reset();
        mainQueue->async([this, file, job, destination, failure, done] {
            if (failure) {
                keptOriginal(job, *failure, file);
                return done(std::nullopt);
            }
            saved(job, "Recording saved", destination);
            done(destination);
        });
    });
}

void RecordingSaver::saveRecording(FinishedRecording recording, Job job,
                                   std::function<void(std::optional<std::filesystem::path>)> done)
{
    // Taken once for both formats, so a GIF that falls back to an MP4 keeps the time at which its
    // saving began.
    const std::string base = recordingBaseName(services_.scheduler.now());
    if (job.videoFormat == VideoFormat::mp4)
        return saveMP4(std::move(recording), job, base, std::move(done));
    // finishForQuit reaches only the exports listed at that moment; this test keeps a later save
    // from starting one that nobody would stop.
    if (quitting_) {
        recordingLogger().notice("Tervalin is quitting: the recording is saved as an MP4 instead of a GIF");
        return saveMP4(std::move(recording), job, base, std::move(done));
    }

    toast(job, "Building GIF\u2026", buildingSymbol);
    // The name is taken when the GIF is made, off the main queue.
    GifExportRequest request{recording.file, job.folder / (base + ".gif"), framesPerSecond(job.gifQuality),
                             maxPixelSize(job.gifQuality)};
    auto mainQueue = services_.scheduler.mainQueue();
    // The flag is shared, not copied, so a newer run and a quit stop the export through the same
    // atomic. It is listed before the work is queued, so that a quit also reaches an export still
    // waiting its turn.
    exports_.push_back(job.cancelled);
    // The recording stays locked while its GIF is made, until it is saved
    // or kept.
    services_.exportQueue->async([this, request, lock = recording.lock, job, base, mainQueue,
                                  done = std::move(done)] {
        // An empty result stands for a failure and for a cancelled export alike; the answer below
        // tells them apart by quitting_.
        auto gif = exportGIF(request, services_.decoder, *job.cancelled, mainQueue,
                             [this, job](double fraction) { showGIFProgress(job, fraction); });
        mainQueue->async([this, request, lock, job, base, gif, done] {
            // Comes before the branches, so that no outcome leaves its flag in the list.
            std::erase(exports_, job.cancelled);
            // A GIF that was finished before the quit could stop it is kept as a GIF.
            if (!gif && quitting_) {
                recordingLogger().notice("Tervalin is quitting: the GIF export stopped, the recording is saved as an MP4");
                // Built again from the same path and lock, so the file stays locked until its move
                // has ended.
                return saveMP4(FinishedRecording{request.source, lock}, job, base, done);
            }
            if (!gif) {
                keptOriginal(job, "GIF export failed or exceeded its export budget", request.source);
                return done(std::nullopt);
            }
            try {
                // The source goes only once the GIF exists; until then it is the sole copy of the
                // recording.
                services_.files.removeItem(request.source);
            } catch (const platform::FileError&) {
                // The GIF is saved; a leftover in the cache is harmless.
            }
            saved(job, "GIF saved", *gif);
            done(gif);
        });
    });
}

void RecordingSaver::showGIFProgress(const Job& job, double fraction)
{
    // Cut, not rounded: 0.996 shows 99%, and 100% appears only when the fraction reaches 1.
    const int percent = static_cast<int>(std::trunc(fraction * 100));
    toast(job, "Building GIF\u2026 " + std::to_string(percent) + "%", buildingSymbol);
}

void RecordingSaver::keptOriginal(const Job& job, const std::string& description, const std::filesystem::path& file)
{
    // The log line is written even when the job is no longer current and its toast is held back.
    // It names the whole path, the toast just the folder.
    recordingLogger().error("Recording export failed: " + description + ". Original retained at " + file.string());
    toast(job, "Couldn't save recording: " + description + ". Original kept in " + file.parent_path().string() + ".",
          failureSymbol);
}

void RecordingSaver::saved(const Job& job, const std::string& message, const std::filesystem::path& file)
{
    // toast makes this test itself; here it also keeps the file manager from opening for an older
    // run.
    if (!current(job))
        return;
    toast(job, message, successSymbol);
    services_.reveal.revealFile(file, services_.scheduler.mainQueue(), {});
}

} // namespace tervalin::app
