// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Recording/CaptureOptions.h"

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class FileManager;
class ImageCoding;
class VideoFileEncoder;
} // namespace platform

namespace tervalin::app {

class FramePool;

// Limits of one timelapse.
struct TimelapseLimits {
    static constexpr int mostGifFrames = 1200;
    static constexpr double gifPixelBudget = 120'000'000; // summed over all frames
    static constexpr int largestVideoSide = 8192;         // stills are read at most this large
};

// How a GIF timelapse of `stills` stills, each frame `width` × `height`
// pixels, plays at `fps`: `count` frames within 1200 and the pixel budget
// (at least 1), every `step`-th still (fractional: still k is the one at
// step × k, truncated), each shown `delay` seconds, so the GIF lasts as long
// as all the stills would at `fps`.
struct TimelapseGifPlan {
    int count = 1;
    double step = 1;
    double delay = 0;

    // The still shown as frame `k`.
    std::size_t stillIndex(int k, std::size_t stills) const;
};
TimelapseGifPlan timelapseGifPlan(std::size_t stills, int width, int height, double fps);

// The moment as 2026-12-10T20-46-38Z (UTC, ":" made "-").
std::string timelapseStamp(platform::WallTime when);

// One timelapse to build from a finished run.
struct TimelapseJob {
    TimelapseAssembly assembly = TimelapseAssembly::gif;
    // The saved stills in shooting order.
    std::vector<std::filesystem::path> stills;
    double fps = 15;
    // The longer side of a GIF's frames.
    double gifMaxSide = 720;
    std::filesystem::path folder;
};

// Builds timelapse files: "Timelapse <stamp>.gif" or ".mp4" in the run's
// folder, " (2)", " (3)"... before the extension when the name is taken.
// Blocking: runs off the main thread; may be used from several threads at
// once. Each builder deletes its partial file when it fails and never
// touches the stills. `cancelled` is looked at before each frame.
class TimelapseAssembler {
public:
    struct Services {
        platform::FileManager& files;
        // Reads the stills.
        const platform::ImageCoding& codec;
        platform::VideoFileEncoder& encoder;
    };

    explicit TimelapseAssembler(Services services) : services_(services) {}

    // The file made, or nothing.
    std::optional<std::filesystem::path> assembleTimelapseFile(const TimelapseJob& job, const std::string& stamp,
                                                                const std::atomic<bool>& cancelled);
    // An animated GIF: frames read at `maxSide`, dithered, within the plan's
    // budget. A still that cannot be read fails the GIF.
    std::optional<std::filesystem::path> gif(const std::vector<std::filesystem::path>& stills, double fps,
                                             double maxSide, const std::filesystem::path& destination,
                                             const std::atomic<bool>& cancelled);
    // An H.264 MP4 of one still per frame at `fps` rounded (at least 1): the
    // size of the first still made even, later stills stretched to it. A
    // still that cannot be read is left out.
    std::optional<std::filesystem::path> mp4(const std::vector<std::filesystem::path>& stills, double fps,
                                             const std::filesystem::path& destination,
                                             const std::atomic<bool>& cancelled);
    // The still in `file` with its longer side at most `maxPixelSize`; null
    // when it cannot be read.
    platform::SharedImage frameThumbnail(const std::filesystem::path& file, int maxPixelSize) const;

private:
    // The still in `file` with its longer side at most `maxPixelSize`,
    // decoded into a frame of `pool`; null when it cannot be read.
    platform::SharedImage readFrame(const std::filesystem::path& file, int maxPixelSize, FramePool& pool) const;

    Services services_;
};

} // namespace tervalin::app
