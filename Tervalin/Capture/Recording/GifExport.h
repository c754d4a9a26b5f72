// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Media/VideoFrameReader.h"
#include "Platform/Media/gif/GifFileWriter.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tervalin::app {

// Limits of one export.
struct GifExportLimits {
    static constexpr double longestRecording = 3600; // seconds, inclusive
    static constexpr double largestSide = 1080;      // pixels
    static constexpr int mostFrames = 1200;
    static constexpr double pixelBudget = 120'000'000; // summed over all frames
    static constexpr int progressEvery = 20;           // frames
    static constexpr int namesTried = 100;             // " (2)" ... " (100)"
};

// How many frames a GIF of `duration` seconds gets at `fps` (clamped to
// 1...30) with frames of `width` × `height`: as many as the rate asks,
// within 1200 frames and the pixel budget, and at least 1.
int gifFrameCount(double duration, double fps, int width, int height);

// The side of the square the frames are fitted into: `maxSide`, at most
// 1080 (also when it is not a number).
int gifFrameSide(double maxSide);

// Turns a recorded video into an animated GIF at `destination`: frames
// sampled evenly over the whole recording (a long one gets fewer, longer
// frames rather than being cut), each dithered and added with its delay.
// Runs on the calling thread, which must not be the main one. `cancelled`
// is looked at before decoding, before the frames, before each frame and
// before finishing. Progress fractions go to `progress` on `mainQueue`, for
// frame 0, every 20th frame and once at the end. The GIF is a new file,
// taken in the step that makes it: at `destination`, or, where that name is
// taken, at the first free one of "<name> (2).gif", "<name> (3).gif"...;
// nothing is ever replaced. The file written on success; nothing otherwise,
// and then the export leaves no file of its own behind (and removes nobody
// else's), and a frame that could not be decoded or written is named in the
// log with why. The source is never changed. `quantiser`, when given, takes
// the place of the writer's own palette workers.
struct GifExportRequest {
    std::filesystem::path source;
    std::filesystem::path destination;
    double fps = 15;
    double maxSide = 720;
};

std::optional<std::filesystem::path> exportGIF(const GifExportRequest& request, platform::VideoDecoder& decoder,
                                               const std::atomic<bool>& cancelled,
                                               std::shared_ptr<platform::Queue> mainQueue,
                                               std::function<void(double fraction)> progress,
                                               platform::GifFileWriter::Quantiser quantiser = {});

} // namespace tervalin::app
