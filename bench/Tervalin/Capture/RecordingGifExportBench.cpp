// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF export of a 10 s 1280 × 720 recording at the Medium quality
// (720 px, 15 frames a second): decoding, dithering, palettes and writing.
// The recording is made once with GStreamer's test pattern.

#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Tervalin/Capture/Recording/CaptureOptions.h"
#include "Tervalin/Capture/Recording/GifExport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this variable; posix_spawnp below needs it to hand the
// child this process's environment.
extern char** environ;

namespace {

// Runs the pipeline as a child process and waits for it to end. An empty path stands for failure:
// status starts at -1, so a program that cannot be started ends the same way as one that exits
// with an error.
std::filesystem::path makeRecording(const std::filesystem::path& folder)
{
    const auto file = folder / "recording.mp4";
    // 300 buffers at 30 frames a second make the 10 seconds.
    std::vector<std::string> arguments = {
        "gst-launch-1.0", "-q", "videotestsrc", "pattern=ball", "num-buffers=300", "!",
        "video/x-raw,width=1280,height=720,framerate=30/1", "!", "videoconvert", "!", "x264enc",
        "speed-preset=veryfast", "!", "mp4mux", "!", "filesink", "location=" + file.string()};
    // The pointers lead into the strings of `arguments`, so that vector must stay alive and
    // unchanged until the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
        ::waitpid(pid, &status, 0);
    return status == 0 ? file : std::filesystem::path{};
}

void exportMediumGif(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "tervalin-gif-bench";
    std::filesystem::create_directories(folder);
    const auto source = makeRecording(folder);
    if (source.empty()) {
        state.SkipWithError("gst-launch-1.0 could not make the recording");
        return;
    }
    platform::GstVideoDecoder decoder;
    std::atomic<bool> cancelled = false;
    const tervalin::app::GifQuality quality = tervalin::app::GifQuality::medium;
    for (auto _ : state) {
        const auto gif = tervalin::app::exportGIF({source, folder / "out.gif",
                                                   tervalin::app::framesPerSecond(quality),
                                                   tervalin::app::maxPixelSize(quality)},
                                                  decoder, cancelled, nullptr, {});
        if (!gif)
            state.SkipWithError("the export failed");
        // Each round starts without an output file. The removal lies inside the timed loop, but is
        // tiny beside an export.
        std::filesystem::remove(folder / "out.gif");
    }
    std::filesystem::remove_all(folder);
}
// One export takes long enough to be timed alone. Wall time also counts waiting for work on other
// threads.
BENCHMARK(exportMediumGif)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
