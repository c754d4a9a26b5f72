#pragma once

#include "Platform/Media/VideoFileWriter.h"

namespace platform {

// MPEG-4 files through GStreamer: appsrc (not live, time-stamped BGRA
// frames) → videoconvert → x264enc → h264parse → mp4mux → filesink. The
// encoder's own defaults choose the bit rate, profile and key frames.
class GstVideoFileEncoder final : public VideoFileEncoder {
public:
    std::unique_ptr<VideoFileWriter> create(const std::filesystem::path& file, int width, int height,
                                            int framesPerSecond) override;
};

} // namespace platform
