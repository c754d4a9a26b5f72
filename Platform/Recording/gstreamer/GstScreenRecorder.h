// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Recording/ScreenRecorder.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Records an X screen through GStreamer: ximagesrc (MIT-SHM, no damage
// tracking) at the frame rate, x264 (high profile, key frames at most 60
// apart) into mp4mux, written in fragments of half a second (synced to the
// disk every 2 s on the recording's queue) and made a plain MP4 at the end; sound from PulseAudio (or PipeWire's PulseAudio service) as
// AAC in the same file. Each recording builds its own pipeline and does its
// work on its own serial queue, which the recorder keeps: when the recorder
// goes, the work still waiting there (a stop, a readied pipeline taken down)
// runs and the queue's thread is joined, so no recording's thread outlives
// the recorder.
class GstScreenRecorder final : public ScreenRecorder {
public:
    // How long the recorder's end waits for its recordings' queues: a
    // pipeline going down, or the rest of a stop, which had its own time
    // before the program began to end.
    static constexpr auto endLimit = std::chrono::seconds(5);
    // After the stop the encoder works through the frames captured before
    // it: on a busy machine seconds of them, which may take longer than they
    // took to record. The stop waits for every one, and fails (the file
    // kept unfinished) only once the encoder has taken none for this long.
    static constexpr auto stallLimit = std::chrono::seconds(10);

    // `displayName` as X clients take it (":0"); empty: $DISPLAY.
    GstScreenRecorder(Scheduler& scheduler, std::string displayName = {});
    ~GstScreenRecorder() override;
    GstScreenRecorder(const GstScreenRecorder&) = delete;
    GstScreenRecorder& operator=(const GstScreenRecorder&) = delete;

    // Initialises GStreamer and loads the recording's plugins on a queue of
    // its own (x264 and libav alone take a good part of a second on a busy
    // machine).
    void warmUp() override;
    std::unique_ptr<ScreenRecording> makeRecording() override;

    // For a program that ends at once afterwards (its display went away):
    // every recording that runs ends with end-of-stream, so that its file is
    // whole up to that moment, waiting at most `limit` in all. The
    // recordings' own answers never come. Any thread.
    void endRecordings(Duration limit);
    // While a recording's stop lets the encoder finish its file, `moved` is
    // called on `queue` about once a second in which the encoder took
    // frames: such a stop is slow (a busy machine's encoder may be seconds
    // of frames behind the screen, and the stop waits for all of them), not
    // stuck. Replaces an earlier handler; any thread.
    void watchFinishing(std::shared_ptr<Queue> queue, std::function<void()> moved);

private:
    struct Tracked;
    struct FinishingWatch;

    Scheduler& scheduler_;
    std::string displayName_;
    std::once_flag warmingUp_;
    std::shared_ptr<Queue> warmUpQueue_;
    std::mutex trackedMutex_;
    std::vector<std::shared_ptr<Tracked>> tracked_;
    std::shared_ptr<FinishingWatch> finishingWatch_;
};

} // namespace platform
