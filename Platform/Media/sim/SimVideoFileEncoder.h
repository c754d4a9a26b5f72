// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Media/VideoFileWriter.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// Videos for tests, kept rather than encoded: each finished file is its
// size, rate and frames (the first pixel of each, which tells a test's
// flat-coloured frames apart), and an empty file on disk is made so file
// names are taken as with real videos.
class SimVideoFileEncoder final : public VideoFileEncoder {
public:
    struct Video {
        int width = 0;
        int height = 0;
        int framesPerSecond = 0;
        std::vector<std::uint32_t> firstPixels;
    };

    // The append that fails, counted from 0 over all writers; none by default.
    void failAppend(std::optional<int> index);
    std::optional<Video> video(const std::filesystem::path& file) const;

    std::unique_ptr<VideoFileWriter> create(const std::filesystem::path& file, int width, int height,
                                            int framesPerSecond) override;

private:
    class Writer;

    mutable std::mutex mutex_;
    std::map<std::filesystem::path, Video> videos_;
    std::optional<int> failAppend_;
    int appends_ = 0;
};

} // namespace platform
