// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Media/VideoFrameReader.h"

#include <functional>
#include <map>
#include <mutex>

namespace platform {

// Videos for tests, described rather than encoded: a size, a length and
// frames at a steady rate, each frame one flat colour that tells its index
// (0xFF000000 | index). Opening a path that was not added fails.
class SimVideoDecoder final : public VideoDecoder {
public:
    struct Video {
        int width = 640;
        int height = 480;
        double duration = 1;
        double framesPerSecond = 30;
        // Decoding fails after this many frames.
        std::optional<int> failAfter;
        // The frame of this index comes without a picture, as a broken
        // frame may from a decoder.
        std::optional<int> withoutPicture{};
    };

    void add(const std::filesystem::path& file, Video video);
    // Runs before each frame is handed out, with its index.
    void setBeforeFrame(std::function<void(int index)> hook);
    // Frames handed out by all readers so far.
    int framesRead() const;

    std::unique_ptr<VideoFrameReader> open(const std::filesystem::path& file, int maxSide) override;

private:
    class Reader;

    mutable std::mutex mutex_;
    std::map<std::filesystem::path, Video> videos_;
    std::function<void(int)> beforeFrame_;
    int framesRead_ = 0;
};

} // namespace platform
