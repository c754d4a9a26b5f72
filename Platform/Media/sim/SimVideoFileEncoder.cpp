// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/sim/SimVideoFileEncoder.h"

#include <fstream>

namespace platform {

// Records what would have been written instead of encoding it. A writer gathers the first pixel of
// each accepted frame on its own, and only finish copies the result into the encoder's table,
// where video finds it. All writers share the encoder's mutex, append count and chosen failure, so
// the encoder must outlive them.
class SimVideoFileEncoder::Writer final : public VideoFileWriter {
public:
    Writer(SimVideoFileEncoder& owner, std::filesystem::path file, Video video)
        : owner_(owner), file_(std::move(file)), video_(std::move(video))
    {
        std::ofstream(file_, std::ios::binary | std::ios::trunc);
    }

    bool append(SharedImage frame) override
    {
        std::lock_guard lock(owner_.mutex_);
        // Counted before the checks, so a rejected frame uses up an index too: with failAppend 2,
        // the third append over all writers fails whatever came before.
        const int index = owner_.appends_++;
        if (!frame || frame->width != video_.width || frame->height != video_.height || frame->pixels.empty() ||
            owner_.failAppend_ == index)
            return false;
        video_.firstPixels.push_back(frame->pixels.front());
        return true;
    }

    bool finish() override
    {
        // Without one accepted frame nothing is recorded, though the file made by the constructor
        // stays.
        if (video_.firstPixels.empty())
            return false;
        std::lock_guard lock(owner_.mutex_);
        owner_.videos_[file_] = video_;
        return true;
    }

private:
    SimVideoFileEncoder& owner_;
    std::filesystem::path file_;
    Video video_;
};

void SimVideoFileEncoder::failAppend(std::optional<int> index)
{
    std::lock_guard lock(mutex_);
    failAppend_ = index;
}

std::optional<SimVideoFileEncoder::Video> SimVideoFileEncoder::video(const std::filesystem::path& file) const
{
    std::lock_guard lock(mutex_);
    const auto found = videos_.find(file);
    if (found == videos_.end())
        return std::nullopt;
    return found->second;
}

std::unique_ptr<VideoFileWriter> SimVideoFileEncoder::create(const std::filesystem::path& file, int width, int height,
                                                             int framesPerSecond)
{
    // Refused before a writer exists, so a size such as 641x480 leaves no file behind.
    if (width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0 || framesPerSecond < 1)
        return nullptr;
    return std::make_unique<Writer>(*this, file, Video{width, height, framesPerSecond, {}});
}

} // namespace platform
