// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Media/VideoFileWriter.h"

namespace platform {

// MPEG-4 files through GStreamer: appsrc (not live, time-stamped BGRA
// frames) → videoconvert → x264enc → mp4mux → filesink, as the screen
// recorder writes them. x264enc hands mp4mux whole access units in AVC
// form, so no parser is needed between them (h264parse would also bring in
// the "bad" plugin set). The encoder's own defaults choose the bit rate,
// profile and key frames; only its effort is the recorder's "veryfast",
// since x264's default spends several times as long on each frame.
class GstVideoFileEncoder final : public VideoFileEncoder {
public:
    std::unique_ptr<VideoFileWriter> create(const std::filesystem::path& file, int width, int height,
                                            int framesPerSecond) override;
};

} // namespace platform
