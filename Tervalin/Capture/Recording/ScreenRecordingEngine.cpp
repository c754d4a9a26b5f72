// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/ScreenRecordingEngine.h"

#include "Tervalin/Capture/Recording/RecordingLog.h"

#include <cstdio>
#include <utility>

namespace tervalin::app {

namespace {

// Wraps one platform recording so that callers see a single error type and get their answers on
// the main queue. The constructor makes the recording, start registers the handler for an
// unexpected end before it lets the recording begin, and stop turns the outcome into a finished
// file or an error. The callbacks of start share a small state object, through which an end that
// arrives too early waits for the start's answer.
RecorderError recorderError(const platform::RecordingFailure& failure)
{
    switch (failure.kind) {
    case platform::RecordingFailure::Kind::cannotConfigure: return {RecorderError::Kind::cannotConfigure, {}, {}};
    case platform::RecordingFailure::Kind::noDisplay: return {RecorderError::Kind::noDisplay, {}, {}};
    case platform::RecordingFailure::Kind::writeFailed: return RecorderError::writeFailed(failure.detail);
    }
    // Reached only if `kind` holds a value outside its enumerators; the detail is then still
    // passed on.
    return RecorderError::writeFailed(failure.detail);
}

} // namespace

std::string RecorderError::description() const
{
    // Only writeFailed shows its own text; the other two kinds have fixed sentences and ignore
    // `text`.
    switch (kind) {
    case Kind::writeFailed: return text;
    case Kind::noDisplay: return "The display is unavailable.";
    case Kind::cannotConfigure: return "The video encoder could not be configured.";
    }
    return text;
}

ScreenRecordingEngine::ScreenRecordingEngine(std::filesystem::path outputURL, platform::ScreenRecorder& recorder,
                                             std::shared_ptr<platform::Queue> mainQueue)
    : outputURL_(std::move(outputURL)), mainQueue_(std::move(mainQueue)), recording_(recorder.makeRecording())
{
}

void ScreenRecordingEngine::prepare(platform::RecordingSettings settings)
{
    settings.output = outputURL_;
    recording_->prepare(settings);
}

void ScreenRecordingEngine::start(platform::RecordingSettings settings,
                                  std::function<void(std::optional<RecorderError>)> done)
{
    settings.output = outputURL_;
    // Both answers come on the main queue, so the state needs no lock.
    struct Starting {
        bool answered = false;
        // An end that came while the start had not yet answered.
        std::optional<std::string> earlyEnd;
    };
    // Shared because both callbacks use it after start has returned.
    auto starting = std::make_shared<Starting>();
    // Copied now, so a later change of onUnexpectedStop does not affect this recording, and the
    // callbacks need not reach back into the engine.
    std::function<void(const RecorderError&)> handler = onUnexpectedStop;
    if (handler)
        recording_->setUnexpectedStopHandler(mainQueue_, [handler, starting](const std::string& message) {
            // The recorder tells of an end only once it records, but its
            // start's answer may still be on its way: the end waits for
            // it, or the recording would be taken for running.
            if (!starting->answered) {
                // The first message wins; further ones that come before the answer are dropped.
                if (!starting->earlyEnd)
                    starting->earlyEnd = message;
                return;
            }
            handler(RecorderError::writeFailed(message));
        });
    recording_->start(settings, mainQueue_,
                      [done = std::move(done), handler, starting](const auto& failure) {
                          // Set before `done` runs, so an end told from here on goes straight to
                          // the handler.
                          starting->answered = true;
                          if (!failure) {
                              done(std::nullopt);
                              // After `done`, so the caller knows the recording as started before
                              // it hears of the end. If "disk full" came early, the caller gets
                              // success first, then "disk full"; the exchange empties the slot.
                              if (handler && starting->earlyEnd)
                                  handler(RecorderError::writeFailed(*std::exchange(starting->earlyEnd, {})));
                              return;
                          }
                          // A start that failed has said all there is.
                          starting->earlyEnd.reset();
                          // The user's sentence for this kind is fixed, so the detail is kept only
                          // in the log.
                          if (failure->kind == platform::RecordingFailure::Kind::cannotConfigure)
                              recordingLogger().error("Recording could not be configured: " + failure->detail);
                          done(recorderError(*failure));
                      });
}

void ScreenRecordingEngine::stop(std::function<void(Result)> done)
{
    recording_->stop(mainQueue_, [done = std::move(done)](const platform::RecordingOutcome& outcome) {
        char line[160];
        // snprintf cuts a line longer than the buffer instead of writing past it.
        std::snprintf(line, sizeof line, "Recording stopped after %.3f s: %ld frames written, %ld dropped",
                      outcome.duration, outcome.framesWritten, outcome.framesDropped);
        // A single dropped frame raises the line to an error, even when the file was finished.
        if (outcome.framesDropped > 0)
            recordingLogger().error(line);
        else
            recordingLogger().notice(line);
        // A file decides for success, and its lock goes along with it.
        if (outcome.file)
            return done(Result{FinishedRecording{*outcome.file, outcome.fileLock}});
        // An outcome with neither file nor failure still gets a text for the user.
        RecorderError error =
            outcome.failure ? recorderError(*outcome.failure) : RecorderError::writeFailed("Video encoding failed");
        // recorderError leaves this empty; RecordingSaver names its folder in the failure toast.
        error.unfinishedFile = outcome.unfinishedFile;
        done(Result{std::move(error)});
    });
}

} // namespace tervalin::app
