// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/sim/SimVideoDecoder.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Plays back described videos by making up each frame on demand. Opening copies the description
// out of the shared table, works out the scaled size and hands both to a reader, so a later add
// under the same path leaves open readers alone. Each reader keeps its own position, but the hook
// and the frame count live in the decoder, which must outlive its readers.
class SimVideoDecoder::Reader final : public VideoFrameReader {
public:
    Reader(SimVideoDecoder& owner, Video video, int width, int height)
        : owner_(owner), video_(video), width_(width), height_(height)
    {
    }

    double duration() const override { return video_.duration; }
    bool failed() const override { return failed_; }

    std::optional<VideoFrame> nextFrame() override
    {
        const double seconds = next_ / video_.framesPerSecond;
        // Tested before the duration, so a limit equal to the frame count ends in failure: 30
        // frames a second for 1 second with failAfter 30 gives frames 0 to 29, then fails.
        if (video_.failAfter && next_ >= *video_.failAfter) {
            failed_ = true;
            return std::nullopt;
        }
        if (seconds >= video_.duration)
            return std::nullopt;
        // Copied so that it runs without the lock; it may then call framesRead, which already
        // counts this frame.
        std::function<void(int)> hook;
        {
            std::lock_guard lock(owner_.mutex_);
            hook = owner_.beforeFrame_;
            ++owner_.framesRead_;
        }
        if (hook)
            hook(next_);
        const int index = next_++;
        if (video_.withoutPicture == index)
            return VideoFrame{seconds, nullptr};
        auto image = std::make_shared<CapturedImage>();
        image->width = width_;
        image->height = height_;
        image->pixels.assign(static_cast<std::size_t>(width_) * height_, 0xFF000000u | static_cast<unsigned>(index));
        return VideoFrame{seconds, std::move(image)};
    }

private:
    SimVideoDecoder& owner_;
    Video video_;
    int width_;
    int height_;
    int next_ = 0;
    bool failed_ = false;
};

void SimVideoDecoder::add(const std::filesystem::path& file, Video video)
{
    std::lock_guard lock(mutex_);
    videos_[file] = video;
}

void SimVideoDecoder::setBeforeFrame(std::function<void(int)> hook)
{
    std::lock_guard lock(mutex_);
    beforeFrame_ = std::move(hook);
}

int SimVideoDecoder::framesRead() const
{
    std::lock_guard lock(mutex_);
    return framesRead_;
}

std::unique_ptr<VideoFrameReader> SimVideoDecoder::open(const std::filesystem::path& file, int maxSide)
{
    Video video;
    {
        std::lock_guard lock(mutex_);
        const auto found = videos_.find(file);
        if (found == videos_.end())
            return nullptr;
        video = found->second;
    }
    // Shrinks only: 1920x1080 with maxSide 480 scales by 0.25 to 480x270. The lower bound of 1
    // keeps a very thin video from rounding to nothing.
    const double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(video.width, video.height));
    const int width = std::max(1, static_cast<int>(std::lround(video.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(video.height * scale)));
    return std::make_unique<Reader>(*this, video, width, height);
}

} // namespace platform
