// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace platform {

// One decoded frame and the time in the video at which it shows.
struct VideoFrame {
    double seconds = 0;
    SharedImage image;
};

// One pass over the frames of a video file, in order. Blocking: run it off
// the main thread.
class VideoFrameReader {
public:
    virtual ~VideoFrameReader() = default;

    // The video's length in seconds.
    virtual double duration() const = 0;
    // The next frame; nothing at the end or when decoding fails
    // (failed() then tells).
    virtual std::optional<VideoFrame> nextFrame() = 0;
    virtual bool failed() const = 0;
};

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;

    // Frames scaled to fit a `maxSide` × `maxSide` square with the video's
    // aspect ratio kept (never enlarged). Nothing when the file holds no
    // readable video.
    virtual std::unique_ptr<VideoFrameReader> open(const std::filesystem::path& file, int maxSide) = 0;
};

} // namespace platform
