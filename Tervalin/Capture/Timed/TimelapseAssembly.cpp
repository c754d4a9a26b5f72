// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"

#include "Tervalin/Capture/Recording/GifDither.h"
#include "Tervalin/Capture/Recording/GifExport.h"
#include "Tervalin/Capture/Recording/RecordingFiles.h"
#include "Tervalin/Capture/Timed/FramePool.h"

#include "Platform/Capture/ImageScaling.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/Images/ImageCoding.h"
#include "Platform/Media/VideoFileWriter.h"
#include "Platform/Media/gif/GifFileWriter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <future>
#include <system_error>

namespace tervalin::app {

namespace {

void removeQuietly(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

// The frame at `width` × `height`: a still of another size (the display
// changed during the run) is stretched to it, as every frame of one file
// shares one size.
platform::SharedImage fitted(platform::SharedImage image, int width, int height)
{
    if (image->width == width && image->height == height)
        return image;
    return std::make_shared<const platform::CapturedImage>(platform::scaledTo(*image, width, height));
}

// Reads the stills of a timelapse a few ahead of the one being encoded, on
// threads of their own, each still on one: decoding a PNG takes about as
// long as encoding its frame, so they overlap, and several decode at once
// where reading is the slower side. Stills come out in order; at most
// `ahead` wait in memory.
class StillReadAhead {
public:
    using Read = std::function<platform::SharedImage(std::size_t)>;
    static constexpr std::size_t ahead = 4;

    StillReadAhead(std::vector<std::size_t> order, Read read) : order_(std::move(order)), read_(std::move(read))
    {
        while (pending_.size() < ahead && next_ < order_.size())
            start();
    }
    ~StillReadAhead()
    {
        for (auto& reading : pending_)
            reading.wait();
    }
    StillReadAhead(const StillReadAhead&) = delete;
    StillReadAhead& operator=(const StillReadAhead&) = delete;

    // The next still in order; null when it cannot be read.
    platform::SharedImage next()
    {
        if (pending_.empty())
            return nullptr;
        platform::SharedImage image = pending_.front().get();
        pending_.pop_front();
        if (next_ < order_.size())
            start();
        return image;
    }

private:
    void start()
    {
        pending_.push_back(std::async(std::launch::async, [read = read_, index = order_[next_]] {
            platform::nameCurrentThread("timelapse-read");
            return read(index);
        }));
        ++next_;
    }

    std::vector<std::size_t> order_;
    Read read_;
    std::size_t next_ = 0;
    std::deque<std::future<platform::SharedImage>> pending_;
};

} // namespace

std::size_t TimelapseGifPlan::stillIndex(int k, std::size_t stills) const
{
    if (stills == 0)
        return 0;
    const auto index = static_cast<std::size_t>(std::trunc(step * k));
    return std::min(index, stills - 1);
}

TimelapseGifPlan timelapseGifPlan(std::size_t stills, int width, int height, double fps)
{
    TimelapseGifPlan plan;
    const double pixels = static_cast<double>(width) * height;
    const double budget = pixels > 0 ? std::trunc(TimelapseLimits::gifPixelBudget / pixels) : 0;
    const auto n = static_cast<double>(std::max<std::size_t>(stills, 1));
    if (budget >= 1)
        plan.count = static_cast<int>(std::min({n, budget, double(TimelapseLimits::mostGifFrames)}));
    plan.step = n / plan.count;
    plan.delay = plan.step / (std::isfinite(fps) ? std::max(fps, 1.0) : 1.0);
    return plan;
}

std::string timelapseStamp(platform::WallTime when) { return recordingStamp(when); }

platform::SharedImage TimelapseAssembler::readFrame(const std::filesystem::path& file, int maxPixelSize,
                                                   FramePool& pool) const
{
    std::string bytes;
    try {
        bytes = services_.files.readFile(file);
    } catch (const platform::FileError&) {
        return nullptr;
    }
    auto frame = pool.take();
    const int readSide = std::max(maxPixelSize, TimelapseLimits::largestVideoSide);
    if (!services_.codec.thumbnailInto(bytes, readSide, *frame) || frame->width < 1 || frame->height < 1 ||
        frame->pixels.size() != static_cast<std::size_t>(frame->width) * frame->height)
        return nullptr;
    const int longer = std::max(frame->width, frame->height);
    if (longer <= maxPixelSize)
        return frame;
    // Shrunk here, by the mean of the pixels each output pixel covers, rather
    // than by the image reader: a PNG reader cannot shrink while decoding and
    // its smooth scaling of a whole screen costs more than the decoding.
    const double scale = static_cast<double>(maxPixelSize) / longer;
    const int width = std::max(1, static_cast<int>(std::lround(frame->width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(frame->height * scale)));
    return std::make_shared<const platform::CapturedImage>(platform::scaledTo(*frame, width, height));
}

platform::SharedImage TimelapseAssembler::frameThumbnail(const std::filesystem::path& file, int maxPixelSize) const
{
    std::string bytes;
    try {
        bytes = services_.files.readFile(file);
    } catch (const platform::FileError&) {
        return nullptr;
    }
    auto image = services_.codec.thumbnail(bytes, maxPixelSize);
    if (!image || image->width < 1 || image->height < 1)
        return nullptr;
    return image;
}

std::optional<std::filesystem::path> TimelapseAssembler::assembleTimelapseFile(const TimelapseJob& job,
                                                                              const std::string& stamp,
                                                                              const std::atomic<bool>& cancelled)
{
    const bool gifFile = job.assembly == TimelapseAssembly::gif;
    const auto destination =
        recordingDestination(services_.files, job.folder, "Timelapse " + stamp, gifFile ? "gif" : "mp4");
    if (gifFile)
        return gif(job.stills, job.fps, job.gifMaxSide, destination, cancelled);
    return mp4(job.stills, job.fps, destination, cancelled);
}

std::optional<std::filesystem::path> TimelapseAssembler::gif(const std::vector<std::filesystem::path>& stills,
                                                             double fps, double maxSide,
                                                             const std::filesystem::path& destination,
                                                             const std::atomic<bool>& cancelled)
{
    if (cancelled || stills.empty())
        return std::nullopt;
    const int side = gifFrameSide(maxSide);
    // Stills are decoded whole into recycled frames and shrunk from there.
    FramePool pool(StillReadAhead::ahead + 2);
    platform::SharedImage first = readFrame(stills.front(), side, pool);
    if (!first)
        return std::nullopt;
    const int width = first->width;
    const int height = first->height;
    const TimelapseGifPlan plan = timelapseGifPlan(stills.size(), width, height, fps);
    auto writer = platform::GifFileWriter::create(destination, plan.count);
    if (!writer)
        return std::nullopt;
    std::vector<std::size_t> order;
    for (int k = 1; k < plan.count; ++k)
        order.push_back(plan.stillIndex(k, stills.size()));
    StillReadAhead reading(std::move(order), [this, &stills, side, &pool](std::size_t index) {
        return readFrame(stills[index], side, pool);
    });
    bool complete = true;
    for (int k = 0; k < plan.count && complete; ++k) {
        if (cancelled) {
            complete = false;
            break;
        }
        platform::SharedImage frame = k == 0 ? std::move(first) : reading.next();
        // A still that cannot be read fails the whole GIF.
        complete = frame && writer->addFrame(*ditherForGIF(fitted(std::move(frame), width, height)), plan.delay);
    }
    const bool finalized = complete && !cancelled && writer->finalize();
    writer.reset();
    if (finalized)
        return destination;
    removeQuietly(destination);
    return std::nullopt;
}

std::optional<std::filesystem::path> TimelapseAssembler::mp4(const std::vector<std::filesystem::path>& stills,
                                                             double fps, const std::filesystem::path& destination,
                                                             const std::atomic<bool>& cancelled)
{
    if (cancelled || stills.empty())
        return std::nullopt;
    platform::SharedImage first = frameThumbnail(stills.front(), TimelapseLimits::largestVideoSide);
    if (!first || first->width < 2 || first->height < 2)
        return std::nullopt;
    removeQuietly(destination);
    const int width = first->width & ~1;
    const int height = first->height & ~1;
    const int rate = static_cast<int>(std::max(1L, std::isfinite(fps) ? std::lround(fps) : 1L));
    auto writer = services_.encoder.create(destination, width, height, rate);
    if (!writer) {
        removeQuietly(destination);
        return std::nullopt;
    }
    std::vector<std::size_t> order;
    for (std::size_t index = 1; index < stills.size(); ++index)
        order.push_back(index);
    // Frames go to the encoder without a copy and come back here once it
    // has converted them.
    FramePool pool(StillReadAhead::ahead + 4);
    StillReadAhead reading(std::move(order), [this, &stills, &pool](std::size_t index) {
        return readFrame(stills[index], TimelapseLimits::largestVideoSide, pool);
    });
    bool failed = false;
    for (std::size_t index = 0; index < stills.size() && !failed; ++index) {
        if (cancelled) {
            failed = true;
            break;
        }
        platform::SharedImage frame = index == 0 ? std::move(first) : reading.next();
        // An unreadable still is left out; the video just gets shorter.
        if (!frame)
            continue;
        failed = !writer->append(fitted(std::move(frame), width, height));
    }
    const bool finished = !failed && !cancelled && writer->finish();
    writer.reset();
    if (finished)
        return destination;
    removeQuietly(destination);
    return std::nullopt;
}

} // namespace tervalin::app
