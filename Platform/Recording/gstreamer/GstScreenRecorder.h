// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Recording/ScreenRecorder.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform {

// Records an X screen through GStreamer: ximagesrc (MIT-SHM, no damage
// tracking) at the frame rate, x264 (high profile, key frames at most 60
// apart) into mp4mux, written in fragments of a second and made a plain MP4
// at the end; sound from PulseAudio (or PipeWire's PulseAudio service) as
// AAC in the same file. Each recording builds its own pipeline
// and does its work on its own serial queue.
class GstScreenRecorder final : public ScreenRecorder {
public:
    // `displayName` as X clients take it (":0"); empty: $DISPLAY.
    GstScreenRecorder(Scheduler& scheduler, std::string displayName = {});

    // Initialises GStreamer and loads the recording's plugins on a queue of
    // its own (x264 and libav alone take a good part of a second on a busy
    // machine).
    void warmUp() override;
    std::unique_ptr<ScreenRecording> makeRecording() override;

private:
    Scheduler& scheduler_;
    std::string displayName_;
    std::once_flag warmingUp_;
    std::shared_ptr<Queue> warmUpQueue_;
};

} // namespace platform
