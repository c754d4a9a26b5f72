// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class RecordingAudio { none, system, microphone, both };

// What one recording captures and how it is encoded.
struct RecordingSettings {
    // Replaced if it exists.
    std::filesystem::path output;
    // The captured area of the screen in device pixels, origin at the top
    // left; width and height are even and at least 2.
    int x = 0;
    int y = 0;
    int width = 2;
    int height = 2;
    int framesPerSecond = 30;
    bool showsPointer = true;
    // H.264 average bit rate, bits per second.
    long bitRate = 1'000'000;
    // System sound is what the default output plays; the microphone is the
    // default input. Both are mixed into the one AAC track.
    RecordingAudio audio = RecordingAudio::none;

    bool operator==(const RecordingSettings&) const = default;
};

// Why a recording did not start or did not produce its file.
struct RecordingFailure {
    enum class Kind {
        // A part of the pipeline is missing or refused: `detail` names it.
        cannotConfigure,
        // `detail` is the text for the user.
        writeFailed,
        // The screen cannot be read.
        noDisplay,
    };
    Kind kind = Kind::writeFailed;
    std::string detail;

    bool operator==(const RecordingFailure&) const = default;
};

// The end of one recording.
struct RecordingOutcome {
    // The finished file, or why there is none.
    std::optional<std::filesystem::path> file;
    std::optional<RecordingFailure> failure;
    // With a failure: what was written before the file could not be
    // finished (a full disk, an encoder that stopped taking frames), left
    // where it was written; it plays up to about a second before the end.
    std::optional<std::filesystem::path> unfinishedFile;
    // Frames in the file, and frames the screen should have given at the
    // frame rate over the recorded time but never did (the capture fell
    // behind).
    long framesWritten = 0;
    long framesDropped = 0;
    // Seconds from the first frame to the stop.
    double duration = 0;
    // The lock on the file (or the unfinished one) that the recording held
    // while it was made, handed on rather than let go: as long as any copy
    // of it lives, no other copy's start-up sweep takes the file for one
    // left behind. Whoever saves the file keeps it until the file is where
    // the user finds it. Only the first stop's answer carries it.
    std::shared_ptr<const void> fileLock;
};

// One recording of the screen into one MPEG-4 file, used once: start, then
// stop. The file is written so that, whatever ends the program, what was
// recorded up to about a second before plays (a file whose finishing was
// cut short once it is put back, see RecordingRestore.h), and after a power
// cut what was recorded up to a few seconds before; a finished file is a
// plain MP4,
// on the disk when the stop answers. From the moment the file is made the
// recording holds it locked (HeldRecordingFile), so another copy's start-up
// sweep leaves it alone, and the stop hands the lock on with its answer
// (RecordingOutcome::fileLock). Answers come on the queue the caller names;
// every member may be called from any thread and none waits for the encoder.
class ScreenRecording {
public:
    using StartHandler = std::function<void(const std::optional<RecordingFailure>&)>;
    using StopHandler = std::function<void(const RecordingOutcome&)>;
    // Called, possibly more than once, when the recording ends by itself
    // (the screen or a sound source went away, the disk filled up).
    using UnexpectedStopHandler = std::function<void(const std::string& message)>;

    virtual ~ScreenRecording() = default;

    // Set before start.
    virtual void setUnexpectedStopHandler(std::shared_ptr<Queue> queue, UnexpectedStopHandler handler) = 0;
    // Readies the recording of `settings` ahead of its start: its parts made,
    // the screen and the sound sources opened, the encoder set up, so that
    // start() only lets the capture run. Nothing is captured until then; a
    // recording dropped unstarted leaves no file behind.
    virtual void prepare(const RecordingSettings& settings) = 0;
    // Time zero of the file is the first captured frame. Sound that cannot
    // be added leaves the recording without sound rather than failing it.
    // Settings other than the prepared ones are readied first.
    virtual void start(const RecordingSettings& settings, std::shared_ptr<Queue> queue, StartHandler done) = 0;
    // Ends the capture, lets the encoder finish the file and answers with
    // it, however long the encoder takes for the frames captured before the
    // stop while it keeps taking them. Also after a failed start or an
    // unexpected stop; a second stop answers like the first.
    virtual void stop(std::shared_ptr<Queue> queue, StopHandler done) = 0;
};

class ScreenRecorder {
public:
    virtual ~ScreenRecorder() = default;
    // Loads what recordings need (libraries, codecs) in the background, so
    // the first recording does not wait for them; call it when a recording
    // becomes likely. Later calls do nothing.
    virtual void warmUp() = 0;
    virtual std::unique_ptr<ScreenRecording> makeRecording() = 0;
};

} // namespace platform
