// SPDX-License-Identifier: GPL-3.0-or-later
// From the window's Start to the first frame of a recording: the controller
// with the real recorder on a virtual X display of the benchmark's own, its
// window and HUD left out. The window is opened half a second before Start,
// as a user opens it and then chooses. The first frame's moment comes from
// the recorder's own report at the stop ("Recording stopped after D s", D
// counted from the first frame): first frame = stop − D. 0.4 s of it is the
// controller's own pause for the window to leave the screen.
#include "Tervalin/Capture/Record/TimedCaptureController.h"
#include "Tervalin/Capture/ToastController.h"

#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/Recording/gstreamer/GstScreenRecorder.h"

#include "bench/Support/Latencies.h"
#include "bench/Support/OwnDisplay.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace tervalin::app;

struct NoWindows final : CaptureConfigWindows {
    std::unique_ptr<CaptureConfigWindow> open(CaptureConfig, CaptureConfigCallbacks) override { return nullptr; }
};
struct NoHuds final : CaptureHudPanels {
    std::unique_ptr<CaptureHudPanel> show(CaptureHudSetup) override { return nullptr; }
};
struct NoToast final : ToastPanel {
    void orderFront(const std::string&, const std::string&) override {}
    void fadeIn(platform::Duration) override {}
    void fadeOut(platform::Duration, std::function<void()> done) override { done(); }
    void orderOut() override {}
};

void startToFirstRecordedFrame(benchmark::State& state)
{
    const auto* display = tervalin::bench::ownDisplay(state);
    if (!display)
        return;
    const auto folder = std::filesystem::temp_directory_path() / "tervalin-record-start-bench";
    std::filesystem::create_directories(folder);
    platform::ThreadScheduler scheduler;
    const auto files = std::make_shared<platform::LinuxFileManager>();
    platform::Defaults defaults("com.caldremon.tervalin.bench", files);
    ToastController toasts(scheduler.mainQueue(), [] { return std::make_unique<NoToast>(); });
    platform::SimFileReveal reveal;
    platform::GstVideoDecoder decoder;
    platform::GstScreenRecorder recorder(scheduler, display->display());
    RecordingSaver saver({*files, scheduler, toasts, reveal, decoder, scheduler.makeSerialQueue("bench.gif")});
    NoWindows windows;
    NoHuds huds;
    platform::DisplayScreen screen;
    screen.frame = {0, 0, 1280, 800};
    auto controller = std::make_shared<TimedCaptureController>(TimedCaptureController::Services{
        scheduler, recorder, *files, defaults, toasts, saver, windows, huds, {}, [screen] { return std::optional(screen); },
        [] { return 800.0; }, nullptr});
    std::vector<double> delays;
    for (auto _ : state) {
        platform::ScopedLogCapture logs;
        platform::Duration begun{};
        platform::Duration stopAsked{};
        const auto main = scheduler.mainQueue();
        // Stop a second after the engine said it started; then wait for the
        // save.
        std::function<void()> watch = [&] {
            const CaptureSession* session = controller->videoSession();
            if (session && session->started && stopAsked == platform::Duration{}) {
                main->asyncAfter(platform::seconds(1), [&] {
                    stopAsked = scheduler.uptime();
                    controller->stopVideo();
                });
                stopAsked = platform::Duration(1);
            } else if (!session && stopAsked > platform::Duration(1)) {
                return scheduler.stopMainLoop();
            }
            main->asyncAfter(std::chrono::milliseconds(5), watch);
        };
        main->async([&] { controller->showConfigWindow(folder, CaptureMode::video); });
        main->asyncAfter(platform::seconds(0.5), [&] {
            CaptureRequest request;
            request.folder = folder;
            request.region = RegionSelection{{0, 320, 640, 480}, screen};
            begun = scheduler.uptime();
            controller->begin(request);
            watch();
        });
        scheduler.runMainLoop();
        double recorded = 0;
        for (const auto& record : logs.records())
            if (std::sscanf(record.message.c_str(), "Recording stopped after %lf s", &recorded) == 1)
                break;
        delays.push_back(platform::toSeconds(stopAsked - begun) - recorded);
        state.SetIterationTime(delays.back());
    }
    std::vector<double> milliseconds;
    for (double delay : delays)
        milliseconds.push_back(delay * 1000);
    tervalin::bench::reportMilliseconds(state, milliseconds);
    std::filesystem::remove_all(folder);
}
BENCHMARK(startToFirstRecordedFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
