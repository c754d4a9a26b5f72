// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/sim/SimScreenRecorder.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Recording/HeldRecordingFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

namespace platform {

// Plays a screen recording without capturing anything: the frame count comes from the clock and
// the script, and the output is a line of text. A recording registers its shared state with the
// recorder, may be prepared, and is then started and stopped. An interruption reaches it through
// that state, which notes the loss and posts the handler; the loss shapes the result only when the
// stop works out its outcome. The recorder's mutex guards the script and the records of calls, and
// each state has a mutex of its own.
struct SimRecordingState {
    std::mutex mutex;
    std::shared_ptr<Queue> unexpectedQueue;
    ScreenRecording::UnexpectedStopHandler unexpected;
    // When the screen went away, on the clock.
    std::optional<Duration> screenLostAt;
    std::optional<std::string> fileLost;
};

// Holds a plain reference to its recorder, which must therefore outlive it. Its own fields, unlike
// the shared state, are used without a lock, so prepare, start and stop must not overlap.
class SimScreenRecorder::Recording final : public ScreenRecording {
public:
    explicit Recording(SimScreenRecorder& owner) : owner_(owner), state_(std::make_shared<SimRecordingState>())
    {
        std::lock_guard lock(owner_.mutex_);
        // The list holds weak pointers, so interrupt passes over a recording that has gone.
        owner_.live_.push_back(state_);
    }

    void setUnexpectedStopHandler(std::shared_ptr<Queue> queue, UnexpectedStopHandler handler) override
    {
        std::lock_guard lock(state_->mutex);
        state_->unexpectedQueue = std::move(queue);
        state_->unexpected = std::move(handler);
    }

    // A recording that never started leaves no file behind. The prepared output and the held file
    // can differ when the start named another path, so both are removed; the error code keeps a
    // missing file from throwing out of the destructor.
    ~Recording() override
    {
        if (!started_) {
            std::error_code ignored;
            if (prepared_)
                std::filesystem::remove(prepared_->output, ignored);
            if (held_)
                std::filesystem::remove(held_->path(), ignored);
        }
    }

    // As GStreamer's, the file is locked from the moment it is made until
    // the stop hands the lock on.
    void hold(const std::filesystem::path& output)
    {
        // The start calls this again after prepare; for the same path the lock already held stays,
        // instead of being dropped and taken anew.
        if (held_ && held_->path() == output)
            return;
        held_.reset();
        try {
            // If the constructor throws, held_ stays empty and the stop has no lock to hand on.
            held_.emplace(output);
        } catch (const FileError&) {
            // The write that follows fails as it would.
        }
    }

    void prepare(const RecordingSettings& settings) override
    {
        {
            std::lock_guard lock(owner_.mutex_);
            owner_.prepared_.push_back(settings);
        }
        prepared_ = settings;
        hold(settings.output);
        std::ofstream(settings.output, std::ios::trunc);
    }

    void start(const RecordingSettings& settings, std::shared_ptr<Queue> queue, StartHandler done) override
    {
        std::optional<RecordingFailure> failure;
        {
            std::lock_guard lock(owner_.mutex_);
            owner_.started_.push_back(settings);
            failure = owner_.script_.startFailure;
            // The copy fixes the script for this recording: a setScript after the start reaches
            // only recordings started later.
            script_ = owner_.script_;
        }
        settings_ = settings;
        hold(settings.output);
        // A scripted failure leaves started_ false, and a stop then answers cannotConfigure.
        if (!failure) {
            started_ = true;
            startedAt_ = owner_.clock_.uptime();
        }
        queue->async([done = std::move(done), failure] { done(failure); });
    }

    void stop(std::shared_ptr<Queue> queue, StopHandler done) override
    {
        {
            std::lock_guard lock(owner_.mutex_);
            ++owner_.stops_;
        }
        RecordingOutcome outcome;
        if (outcome_) {
            outcome = *outcome_;
        } else {
            outcome = finish();
            // As GStreamer's, the stop hands the file's lock on with its
            // first answer.
            if (held_)
                outcome.fileLock = held_->sharedLock();
            outcome_ = outcome;
            // The kept copy gives up the lock, so that this object does not hold the file locked
            // after the receiver has let go of it. A repeated stop answers from this copy and
            // writes nothing.
            outcome_->fileLock.reset();
        }
        held_.reset();
        queue->async([done = std::move(done), outcome = std::move(outcome)] { done(outcome); });
    }

private:
    // The first condition that applies decides the outcome: not started, no frames, a scripted
    // finish failure, a lost file, then a real write error. A scripted finish failure thus hides a
    // lost file.
    RecordingOutcome finish()
    {
        RecordingOutcome outcome;
        if (!started_) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::cannotConfigure, "not started"};
            return outcome;
        }
        std::optional<Duration> screenLostAt;
        std::optional<std::string> fileLost;
        {
            // interrupt may set these from another thread, so they are copied out under the lock.
            std::lock_guard lock(state_->mutex);
            screenLostAt = state_->screenLostAt;
            fileLost = state_->fileLost;
        }
        // Time stops counting when the screen goes: started at 10 s, lost at 12 s and stopped at
        // 15 s gives 2 s.
        const Duration end = screenLostAt ? std::min(*screenLostAt, owner_.clock_.uptime()) : owner_.clock_.uptime();
        const double elapsed = toSeconds(end - startedAt_);
        // The frame at time zero counts too: 2.5 s at 30 frames per second gives floor(75) + 1 =
        // 76.
        const long wanted = std::lround(std::floor(elapsed * settings_.framesPerSecond)) + 1;
        if (script_.noFrames) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::writeFailed, "No video frames were written"};
            return outcome;
        }
        // At least one frame remains: of 76 wanted, a scripted loss of 100 becomes 75 and leaves
        // 1.
        outcome.framesDropped = std::min(script_.droppedFrames, wanted - 1);
        outcome.framesWritten = wanted - outcome.framesDropped;
        outcome.duration = elapsed;
        // The counts and the duration are set by now, so this failure and the ones below still
        // report them.
        if (script_.finishFailure) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::writeFailed, *script_.finishFailure};
            return outcome;
        }
        if (fileLost) {
            // What the muxer wrote before the disk failed has no index.
            std::ofstream unfinished(settings_.output, std::ios::trunc);
            unfinished << "unfinished sim recording\n";
            outcome.failure =
                RecordingFailure{RecordingFailure::Kind::writeFailed, "The recording could not be written: " + *fileLost};
            outcome.unfinishedFile = settings_.output;
            return outcome;
        }
        std::ofstream file(settings_.output, std::ios::trunc);
        file << "sim recording " << settings_.width << "x" << settings_.height << " " << outcome.framesWritten
             << " frames\n";
        // A file that could not be opened shows here as well, since writing to it only sets the
        // stream's error state.
        if (!file) {
            outcome.failure = RecordingFailure{RecordingFailure::Kind::writeFailed, "Video encoding failed"};
            return outcome;
        }
        outcome.file = settings_.output;
        return outcome;
    }

    SimScreenRecorder& owner_;
    std::shared_ptr<SimRecordingState> state_;
    Script script_;
    RecordingSettings settings_;
    // Kept for the destructor, which removes this output if no start succeeded.
    std::optional<RecordingSettings> prepared_;
    std::optional<HeldRecordingFile> held_;
    bool started_ = false;
    Duration startedAt_{};
    std::optional<RecordingOutcome> outcome_;
};

std::unique_ptr<ScreenRecording> SimScreenRecorder::makeRecording() { return std::make_unique<Recording>(*this); }

void SimScreenRecorder::warmUp()
{
    std::lock_guard lock(mutex_);
    ++warmUps_;
}

int SimScreenRecorder::warmUpCount() const
{
    std::lock_guard lock(mutex_);
    return warmUps_;
}

std::vector<RecordingSettings> SimScreenRecorder::preparedSettings() const
{
    std::lock_guard lock(mutex_);
    return prepared_;
}

void SimScreenRecorder::setScript(Script script)
{
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

std::vector<RecordingSettings> SimScreenRecorder::startedSettings() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

int SimScreenRecorder::stopCount() const
{
    std::lock_guard lock(mutex_);
    return stops_;
}

// Collects the live states under the recorder's mutex and works on them after releasing it. The
// shared pointers keep a state in place even if its recording goes meanwhile.
void SimScreenRecorder::interrupt(const std::string& message, Lost part)
{
    std::vector<std::shared_ptr<SimRecordingState>> live;
    {
        std::lock_guard lock(mutex_);
        for (auto& weak : live_)
            if (auto state = weak.lock())
                live.push_back(std::move(state));
    }
    for (auto& state : live) {
        std::lock_guard lock(state->mutex);
        if (part == Lost::sound)
            continue;
        // Only the first loss sets the time, so a second interruption cannot lengthen the
        // recording.
        if (part == Lost::screen && !state->screenLostAt)
            state->screenLostAt = clock_.uptime();
        if (part == Lost::file && !state->fileLost)
            state->fileLost = message;
        // Without a handler the loss is still noted and shows at the stop.
        if (state->unexpectedQueue && state->unexpected)
            state->unexpectedQueue->async([handler = state->unexpected, message] { handler(message); });
    }
}

} // namespace platform
