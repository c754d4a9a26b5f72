// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/GifExport.h"

#include "Platform/Media/gif/GifFileWriter.h"
#include "Tervalin/Capture/Recording/GifDither.h"
#include "Tervalin/Capture/Recording/RecordingFiles.h"
#include "Tervalin/Capture/Recording/RecordingLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace tervalin::app {

namespace {

// Requested times and tolerances are whole units of 1/600 s.
double onTimeScale(double seconds) { return std::round(seconds * 600) / 600; }

// Picks, for each requested time in turn, the decoded frame nearest to it
// within the tolerance, else the frame showing at that time. Reads the
// video once, front to back.
class FrameSampler {
public:
    // Takes a frame that is already decoded, so there is a picture to fall back on from the first
    // call. The reader is only referenced and must outlive every call of frameAt.
    FrameSampler(platform::VideoFrameReader& reader, platform::VideoFrame first)
        : reader_(reader), current_(std::move(first))
    {
    }

    // Targets must not decrease from call to call, because frames once passed are gone. With
    // frames at 0.00 and 0.04 s, a target of 0.03 and a tolerance of 0.05, the later one wins,
    // being 0.01 away rather than 0.03. Gives nullopt when the reader fails.
    std::optional<platform::SharedImage> frameAt(double target, double tolerance)
    {
        while (true) {
            if (!lookahead_ && !ended_) {
                lookahead_ = reader_.nextFrame();
                if (!lookahead_) {
                    // Keeps later calls from reading past the end; from then on the last frame
                    // serves every remaining target.
                    ended_ = true;
                    if (reader_.failed())
                        return std::nullopt;
                }
            }
            if (lookahead_ && lookahead_->seconds <= target) {
                current_ = std::move(*lookahead_);
                lookahead_.reset();
                continue;
            }
            break;
        }
        // The later frame must be strictly nearer, so a tie keeps the one showing. It stays in
        // `lookahead_`, since the next target may need it too.
        if (lookahead_ && lookahead_->seconds - target <= tolerance &&
            lookahead_->seconds - target < target - current_.seconds)
            return lookahead_->image;
        return current_.image;
    }

private:
    platform::VideoFrameReader& reader_;
    platform::VideoFrame current_;
    std::optional<platform::VideoFrame> lookahead_;
    bool ended_ = false;
};

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// The callback is copied into the queued task, which may run after exportGIF has returned.
void post(const std::shared_ptr<platform::Queue>& queue, const std::function<void(double)>& progress, double fraction)
{
    if (progress && queue)
        queue->async([progress, fraction] { progress(fraction); });
}

} // namespace

int gifFrameSide(double maxSide)
{
    // Clamping leaves NaN as it is, and converting that to int is undefined, so it is caught
    // first.
    if (std::isnan(maxSide))
        return static_cast<int>(GifExportLimits::largestSide);
    return static_cast<int>(std::clamp(maxSide, 1.0, GifExportLimits::largestSide));
}

// For 60 s at 15 fps and 720 × 405, the rate asks for 900 frames, but the budget allows
// 120,000,000 / 291,600, cut to 411, so 411 it is.
int gifFrameCount(double duration, double fps, int width, int height)
{
    // Written so that a NaN rate fails the comparison and becomes 1.
    const double rate = fps >= 1 ? std::min(fps, 30.0) : 1.0;
    const long wanted = std::max(1L, std::lround(duration * rate));
    const double budget = std::trunc(GifExportLimits::pixelBudget / (static_cast<double>(width) * height));
    if (budget < 1)
        return 1;
    return static_cast<int>(std::min({static_cast<double>(wanted), double(GifExportLimits::mostFrames), budget}));
}

std::optional<std::filesystem::path> exportGIF(const GifExportRequest& request, platform::VideoDecoder& decoder,
                                               const std::atomic<bool>& cancelled,
                                               std::shared_ptr<platform::Queue> mainQueue,
                                               std::function<void(double)> progress,
                                               platform::GifFileWriter::Quantiser quantiser)
{
    if (cancelled)
        return std::nullopt;
    auto reader = decoder.open(request.source, gifFrameSide(request.maxSide));
    if (!reader)
        return std::nullopt;
    const double duration = reader->duration();
    if (!std::isfinite(duration) || duration <= 0 || duration > GifExportLimits::longestRecording || cancelled)
        return std::nullopt;
    // Decoded before any file is made: its real size decides the frame count, and a failure here
    // leaves nothing to remove.
    auto first = reader->nextFrame();
    if (!first || !first->image || first->image->width < 1 || first->image->height < 1 || cancelled)
        return std::nullopt;

    const int frames = gifFrameCount(duration, request.fps, first->image->width, first->image->height);
    std::unique_ptr<platform::GifFileWriter> writer;
    std::filesystem::path destination;
    // Number 1 is the requested name itself. Only a name already taken moves on to the next; any
    // other error ends the export, as another name would not help.
    for (int number = 1; !writer && number <= GifExportLimits::namesTried; ++number) {
        destination = numberedRecordingPath(request.destination, number);
        std::error_code why;
        writer = platform::GifFileWriter::create(destination, frames, &why, quantiser);
        if (!writer && why != std::errc::file_exists)
            return std::nullopt;
    }
    if (!writer)
        return std::nullopt;
    bool finalized = false;
    // Dividing the whole duration by the frame count makes the delays add up to the recording's
    // length even when the count was limited: 60 s in 411 frames gives about 0.146 s each.
    const double step = duration / frames;
    const double tolerance = onTimeScale(step * 0.5);
    FrameSampler sampler(*reader, std::move(*first));
    std::optional<std::string> failure;
    for (int k = 0; k < frames && !failure && !cancelled; ++k) {
        // Multiplied out from k rather than summed, so rounding to 1/600 s does not build up over
        // the frames.
        const double at = onTimeScale(step * k);
        const auto image = sampler.frameAt(at, tolerance);
        // A decoder may hand out a frame without a picture.
        if (!image || !*image)
            failure = "the frame at " + secondsText(at) + " could not be decoded";
        else if (!writer->addFrame(*ditherForGIF(*image), step))
            failure = writer->failure();
        else if (k % GifExportLimits::progressEvery == 0)
            post(mainQueue, progress, static_cast<double>(k) / frames);
    }
    if (!failure && !cancelled) {
        finalized = writer->finalize();
        if (!finalized)
            failure = writer->failure();
        post(mainQueue, progress, 1.0);
    }
    // The writer is let go before its file may be removed below. The sampler still refers to the
    // reader, so it must not be used from here on.
    writer.reset();
    reader.reset();
    // A cancelled export sets no failure and so logs nothing, yet its partial file is removed just
    // the same.
    if (failure)
        recordingLogger().error("GIF export failed: " + *failure);
    if (finalized)
        return destination;
    // The file this export made, and no other.
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
    return std::nullopt;
}

} // namespace tervalin::app
