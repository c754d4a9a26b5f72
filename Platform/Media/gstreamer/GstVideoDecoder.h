// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Media/VideoFrameReader.h"

namespace platform {

// Decodes video files through GStreamer (qtdemux, decodebin), each frame
// converted and scaled on GStreamer's side and handed over through an
// appsink without waiting for the clock.
class GstVideoDecoder final : public VideoDecoder {
public:
    std::unique_ptr<VideoFrameReader> open(const std::filesystem::path& file, int maxSide) override;
};

} // namespace platform
