// SPDX-License-Identifier: GPL-3.0-or-later
// The window picker's speed goal: on screen within 50 ms with 50 client
// windows, measured from the request (the controller's start) to the
// picker's first paint, with the screen's still beneath it (its candidates
// are read from the window list meanwhile, off the main thread). On a virtual X display of the benchmark's
// own (Xvfb with openbox) it runs on the real window list, stills and
// overlay, over 50 windows that a child process opens; a simulated list of
// 50 windows is timed too (on Qt's offscreen platform where no display can
// start, which skips the real run). The first show (nothing made or read
// before) is reported apart as first_ms; the timed shows are those after
// it, with their median and 90th percentile.
//
//   build/default/bench/TervalinWindowPickerBench --benchmark_repetitions=3
#include "Tervalin/Capture/Views/QtSnipOverlays.h"
#include "Tervalin/Capture/Views/QtSnipScreens.h"
#include "Tervalin/Capture/Views/WindowPickerView.h"
#include "Tervalin/Capture/WindowCaptureController.h"
#include "Tervalin/Capture/WindowPickerCandidates.h"

#include "Platform/Capture/sim/SimDisplayStills.h"
#include "Platform/Capture/sim/SimWindowStills.h"
#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/Capture/x11/X11WindowStills.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Desktop/x11/X11ApplicationDirectory.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11WindowServerList.h"
#include "Platform/UI/QtScheduler.h"
#include "bench/Support/Latencies.h"
#include "bench/Support/OwnDisplay.h"
#include "bench/Tervalin/Capture/DesktopPicture.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using namespace tervalin::app;
using tervalin::bench::desktopPicture;
using vantrel::core::Rect;

constexpr int windowCount = 50;

// Notes the first paint of a window picker.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && dynamic_cast<WindowPickerView*>(watched))
            painted = true;
        return false;
    }
};

// Seconds from a new controller's start to the picker's first paint;
// then the picker goes (Escape's way) outside the measured time. None when
// the picker was not shown.
std::optional<double> showAndCancel(const WindowCaptureController::Services& services, PaintWatch& watch)
{
    watch.painted = false;
    const auto begun = std::chrono::steady_clock::now();
    auto controller = std::make_shared<WindowCaptureController>(services);
    controller->start([](CaptureImage) {});
    while (!watch.painted && controller->isPicking())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto elapsed = std::chrono::steady_clock::now() - begun;
    if (!watch.painted)
        return std::nullopt;
    controller.reset();
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return std::chrono::duration<double>(elapsed).count();
}

void measure(benchmark::State& state, const WindowCaptureController::Services& services)
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    const auto first = showAndCancel(services, watch);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto seconds = first ? showAndCancel(services, watch) : std::nullopt;
        if (!seconds) {
            state.SkipWithError("the picker was not shown");
            break;
        }
        state.SetIterationTime(*seconds);
        milliseconds.push_back(*seconds * 1000);
    }
    qApp->removeEventFilter(&watch);
    if (milliseconds.empty())
        return;
    state.counters["first_ms"] = *first * 1000;
    tervalin::bench::reportMilliseconds(state, milliseconds);
}

void windowPickerOnScreenSimulated(benchmark::State& state)
{
    platform::QtScheduler scheduler;
    platform::SimWindowServerList windowServer;
    for (int index = 0; index < windowCount; ++index)
        windowServer.open({.ownerPID = 77, .x = 20.0 * index, .y = 12.0 * index, .width = 640, .height = 480});
    platform::SimWindowStills windowStills;
    platform::SimDisplayStills displayStills(desktopPicture(1600, 900));
    QtSnipScreens screens;
    QtSnipOverlays overlays;
    state.counters["candidates"] = static_cast<double>(
        pickableWindows(windowServer.copyWindowInfo(17), ::getpid()).size());
    const auto listQueue = scheduler.makeSerialQueue("window-list");
    measure(state, {scheduler.mainQueue(), listQueue, windowServer, windowStills, displayStills, screens, overlays,
                    ::getpid()});
}
BENCHMARK(windowPickerOnScreenSimulated)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void windowPickerOnScreenX11(benchmark::State& state)
{
    if (!onX11()) {
        state.SkipWithError("no X display of its own could start");
        return;
    }
    platform::QtScheduler scheduler;
    const auto connection = platform::X11Connection::open();
    platform::X11WindowServerList windowServer(std::make_shared<platform::X11RunningApplications>(
        std::make_shared<platform::X11ClientList>(connection),
        std::make_shared<platform::X11ApplicationDirectory>(connection)));
    platform::X11WindowStills windowStills(connection);
    platform::X11DisplayStills displayStills(connection);
    QtSnipScreens screens;
    QtSnipOverlays overlays;
    state.counters["candidates"] = static_cast<double>(
        pickableWindows(windowServer.copyWindowInfo(17), ::getpid()).size());
    const auto listQueue = scheduler.makeSerialQueue("window-list");
    measure(state, {scheduler.mainQueue(), listQueue, windowServer, windowStills, displayStills, screens, overlays,
                    ::getpid()});
}
BENCHMARK(windowPickerOnScreenX11)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// In a child process, so that they are another program's: 50 plain
// top-level windows, mapped for the window manager to frame. Returns once
// the child says they are up; the child lives as long as this process.
void openClientWindows()
{
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0)
        return;
    if (::fork() == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        for (int index = 0; index < windowCount; ++index) {
            const xcb_window_t window = xcb_generate_id(c);
            const std::uint32_t colour = 0x204060u + static_cast<std::uint32_t>(index) * 0x030201u;
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(20 * index),
                              static_cast<std::int16_t>(12 * index), 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, XCB_CW_BACK_PIXEL, &colour);
            const std::string title = "Bench " + std::to_string(index);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(title.size()), title.data());
            const char windowClass[] = "bench\0Bench";
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                sizeof windowClass, windowClass);
            xcb_map_window(c, window);
        }
        xcb_flush(c);
        char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(hold[0], &byte, 1);
        std::_Exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte = 0;
    (void)!::read(ready[0], &byte, 1);
    // The window manager frames them in its own time.
    std::this_thread::sleep_for(std::chrono::seconds(2));
}

} // namespace

int main(int argc, char** argv)
{
    std::string whyNot;
    if (const auto* display = tervalin::bench::ownDisplay({}, &whyNot)) {
        ::setenv("DISPLAY", display->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        openClientWindows();
    } else {
        std::fprintf(stderr, "no X display of its own: %s\n", whyNot.c_str());
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
