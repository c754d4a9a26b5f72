// SPDX-License-Identifier: GPL-3.0-or-later
// A minute's recording of 1280 × 720 pixels at 30 frames a second, with the
// real recorder, of a client that keeps moving on a virtual X display of
// the benchmark's own: the frames the capture missed, the frames the file
// holds (demuxed and counted) and the processor time the recording took, in
// cores (process time over the recorded time; the client and the X server
// are other processes). The client (bench/Support/MovingClient) shows a ball
// crossing a still page of text, or the page scrolling.
// `--seconds=N` records N seconds instead of 60.
#include "Tervalin/Capture/Recording/CaptureOptions.h"
#include "Tervalin/Capture/Recording/RecordingGeometry.h"
#include "Tervalin/Capture/Recording/ScreenRecordingEngine.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Recording/gstreamer/GstScreenRecorder.h"

#include "bench/Support/OwnDisplay.h"

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tervalin::app::ScreenRecordingEngine;

// Set once by main before the benchmarks run and at least 1, so the division by it for "cores" is
// never by zero.
int recordedSeconds = 60;

// The clock sums the processor time of all this process's threads, so work the recorder does on
// threads of its own counts too. 2 s and 500,000,000 ns give 2.5.
double processSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The video frames in an MP4 file, counted by demuxing it; -1 when it cannot
// be read.
long framesInFile(const std::filesystem::path& file)
{
    GError* error = nullptr;
    // With signal-handoffs the sink emits "handoff" for each buffer it receives, here one demuxed
    // video frame; sync=false lets the file run through at full speed instead of at its playing
    // time.
    GstElement* pipeline =
        gst_parse_launch("filesrc name=file ! qtdemux name=demux demux.video_0 ! fakesink name=frames "
                         "signal-handoffs=true sync=false",
                         &error);
    if (!pipeline || error) {
        g_clear_error(&error);
        return -1;
    }
    // Setting the path as a property spares quoting it in the pipeline text. The lookup returns a
    // reference of its own, released once the property is set.
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(source, "location", file.c_str(), nullptr);
    gst_object_unref(source);
    long count = 0;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    // The callback runs on a streaming thread and counts into a local without a lock, so that
    // local must outlive the streaming and is read only after it. The plus turns the lambda into
    // the plain function pointer that G_CALLBACK casts.
    g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer*, GstPad*, gpointer counted) {
                         ++*static_cast<long*>(counted);
                     }),
                     &count);
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Null after 60 s without either message, so a timeout ends as -1 just as an error does.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool read = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    // Ends the streaming threads before the count is read, and must come before the last reference
    // is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return read ? count : -1;
}

void recordMovingClient(benchmark::State& state, const char* mode)
{
    auto* display = tervalin::bench::ownDisplay(state);
    if (!display)
        return;
    gst_init(nullptr, nullptr);
    display->startClient({MOVING_CLIENT, mode}, {}, "moving-client");
    const auto window = display->waitForClient("TervalinMovingClient");
    // A missing window and a window without a geometry both leave this empty, so one check covers
    // them.
    const auto drawn = window ? display->state().geometry(*window) : std::nullopt;
    if (!drawn) {
        state.SkipWithError(("the moving client did not come up: " + display->logs()).c_str());
        display->stopClients();
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "tervalin-record-moving-bench";
    std::filesystem::create_directories(folder);
    platform::ThreadScheduler scheduler;
    // This thread blocks on futures below and runs no main loop, so the engine is handed a
    // separate queue.
    const auto answers = scheduler.makeSerialQueue("bench.answers");
    platform::GstScreenRecorder recorder(scheduler, display->display());

    tervalin::app::CaptureRequest request;
    request.fps = 30;
    platform::DisplayScreen screen;
    screen.frame = {0, 0, 1280, 800};
    // Regions count from the bottom left.
    request.region = tervalin::app::RegionSelection{
        {double(drawn->x), 800.0 - drawn->y - 720, 1280, 720}, screen};
    const auto settings = tervalin::app::recordingSettings(request, screen, 800);

    for (auto _ : state) {
        // Made before the engine so that it catches the report of the stop, and anew each
        // iteration so that no earlier report is matched.
        platform::ScopedLogCapture logs;
        const auto file = folder / "moving.mp4";
        ScreenRecordingEngine engine(file, recorder, answers);
        std::promise<std::optional<tervalin::app::RecorderError>> started;
        engine.start(settings, [&](auto failure) { started.set_value(failure); });
        if (const auto failure = started.get_future().get()) {
            state.SkipWithError(("the recording did not start: " + failure->description()).c_str());
            break;
        }
        // Read once the start has been answered, so starting up is left out, while finishing the
        // recording at the stop is counted in.
        const double processBefore = processSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(recordedSeconds));
        std::promise<ScreenRecordingEngine::Result> stopped;
        engine.stop([&](ScreenRecordingEngine::Result result) { stopped.set_value(std::move(result)); });
        const auto result = stopped.get_future().get();
        const double processTime = processSeconds() - processBefore;
        // Leaving by break rather than return keeps the cleanup after the loop.
        if (!std::holds_alternative<tervalin::app::FinishedRecording>(result)) {
            state.SkipWithError(std::get<tervalin::app::RecorderError>(result).description().c_str());
            break;
        }
        double duration = 0;
        long written = 0;
        long dropped = 0;
        // Relies on the exact wording of the recorder's log message; the search ends at the first
        // record that yields all three numbers.
        for (const auto& record : logs.records())
            if (std::sscanf(record.message.c_str(), "Recording stopped after %lf s: %ld frames written, %ld dropped",
                            &duration, &written, &dropped) == 3)
                break;
        state.SetIterationTime(duration);
        state.counters["seconds"] = duration;
        // The added one is the frame at time zero: 2.5 s at 30 frames a second gives 75 + 1 = 76.
        state.counters["framesDue"] = double(static_cast<long>(duration * settings.framesPerSecond) + 1);
        state.counters["framesDropped"] = double(dropped);
        state.counters["framesEncoded"] = double(written);
        // Has to come before the file is removed; an unreadable file shows as -1.
        state.counters["framesInFile"] = double(framesInFile(file));
        state.counters["cores"] = processTime / double(recordedSeconds);
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(folder);
    display->stopClients();
}

void ballOverStillPage(benchmark::State& state) { recordMovingClient(state, "--ball"); }
void pageScrolling(benchmark::State& state) { recordMovingClient(state, "--scroll"); }

// Manual time makes the reported time the recorder's own duration, and a single iteration keeps
// the library from repeating a long recording.
BENCHMARK(ballOverStillPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(pageScrolling)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Text that is no number reads as 0 and becomes 1 second.
    for (int at = 1; at < argc; ++at)
        if (std::strncmp(argv[at], "--seconds=", 10) == 0)
            recordedSeconds = std::max(1, std::atoi(argv[at] + 10));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
