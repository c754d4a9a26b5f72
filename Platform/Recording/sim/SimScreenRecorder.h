// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Recording/ScreenRecorder.h"

#include <mutex>
#include <vector>

namespace platform {

// A screen recorder for tests, on the scheduler's clock: a recording
// "captures" frames at its frame rate for as long as virtual time runs
// between start and stop, and at the stop writes a small text file that
// names its settings and frame count. The test scripts failures and the
// screen's behaviour, and sees every recording made. Parts that go away
// while recording do what they do to GStreamer's recording.
class SimScreenRecorder final : public ScreenRecorder {
public:
    struct Script {
        // The start fails with this.
        std::optional<RecordingFailure> startFailure{};
        // The screen gives no usable frame before the stop.
        bool noFrames = false;
        // Frames the capture misses, of those the frame rate asks for.
        long droppedFrames = 0;
        // The encoder fails while finishing the file with this text.
        std::optional<std::string> finishFailure{};
    };


    explicit SimScreenRecorder(Scheduler& clock) : clock_(clock) {}

    void warmUp() override;
    std::unique_ptr<ScreenRecording> makeRecording() override;

    void setScript(Script script);
    int warmUpCount() const;
    // Settings of every recording readied ahead of its start, and of every
    // recording started, oldest first. A readied recording holds its empty
    // file, as GStreamer's does, until it starts or goes.
    std::vector<RecordingSettings> preparedSettings() const;
    std::vector<RecordingSettings> startedSettings() const;
    int stopCount() const;
    // What went away under a running recording.
    enum class Lost {
        // The screen: no frames from then on, and the recording ends by
        // itself; what was recorded is finished at the stop.
        screen,
        // The sound: the recording goes on without it.
        sound,
        // The file (a full disk): the recording ends by itself, and its stop
        // fails, leaving the unfinished file where it was written.
        file,
    };
    // The running recordings lose `part`, with this message; an end by
    // itself calls their unexpected-stop handler, once per call.
    void interrupt(const std::string& message, Lost part = Lost::screen);

private:
    class Recording;
    friend class Recording;

    Scheduler& clock_;
    mutable std::mutex mutex_;
    Script script_;
    int warmUps_ = 0;
    std::vector<RecordingSettings> prepared_;
    std::vector<RecordingSettings> started_;
    int stops_ = 0;
    std::vector<std::weak_ptr<struct SimRecordingState>> live_;
};

} // namespace platform
