// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <filesystem>
#include <memory>

namespace platform {

// An H.264 MPEG-4 file written one picture per frame at a fixed size and
// frame rate, not in real time: frame k shows from k / fps seconds for 1 / fps
// seconds. Blocking: run it off the main thread. One writer belongs to one
// thread.
class VideoFileWriter {
public:
    virtual ~VideoFileWriter() = default;

    // Appends a picture of exactly the writer's size. The writer may hold on
    // to it (without copying its pixels) until the encoder has taken it in,
    // so the caller must not change it afterwards. Waits while the encoder
    // is busy, at most `readinessTimeout` for one frame. False when the frame
    // was refused, the wait ran out or the encoder failed; the file is then
    // of no use and the caller stops.
    virtual bool append(SharedImage frame) = 0;
    // Completes the file: false when anything failed or no frame was
    // written. The caller deletes the file after a failure.
    virtual bool finish() = 0;

    static constexpr double readinessTimeout = 5.0; // seconds
};

class VideoFileEncoder {
public:
    virtual ~VideoFileEncoder() = default;

    // A writer of `width` × `height` frames (both even, at least 2) at
    // `framesPerSecond` (at least 1) into `file`, which is replaced if it
    // exists. Nothing when the encoder cannot start.
    virtual std::unique_ptr<VideoFileWriter> create(const std::filesystem::path& file, int width, int height,
                                                    int framesPerSecond) = 0;
};

} // namespace platform
