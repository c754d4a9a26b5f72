// SPDX-License-Identifier: GPL-3.0-or-later
// The region capture's speed goals: a 1600 × 900 still of the X display
// through shared memory; a region from the mouse-up to its PNG file closed
// (crop, history-less remembering, encoding, writing); and one repaint of
// the selection view after a pointer move (guides, loupe, size label: only
// the changed areas). The still is taken of a virtual X display of the
// benchmark's own; the repaint runs on Qt's offscreen platform.
#include "SavingSnipHost.h"

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/SnippingController.h"
#include "Tervalin/Capture/Views/SnippingSelectionView.h"

#include "Platform/Capture/sim/SimDisplayStills.h"
#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Pasteboard/sim/SimPasteboard.h"
#include "Platform/UI/QtImageCoding.h"
#include "bench/Support/OwnDisplay.h"
#include "bench/Tervalin/Capture/DesktopPicture.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

using namespace tervalin::app;
using tervalin::bench::desktopPicture;
using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

void displayStillThroughSharedMemory(benchmark::State& state)
{
    tervalin::testing::X11SessionOptions options;
    options.width = 1600;
    options.height = 900;
    const auto* display = tervalin::bench::ownDisplay(state, options);
    if (!display)
        return;
    // The connection is opened once, outside the loop, so only the captures are timed.
    platform::X11DisplayStills stills(platform::X11Connection::open(display->display()));
    for (auto _ : state) {
        auto still = stills.capture({0, 0, 1600, 900}, false);
        benchmark::DoNotOptimize(still);
    }
    // Read after the captures: 0 means that the times belong to a capture without shared memory.
    state.counters["sharedMemory"] = stills.usedSharedMemory() ? 1 : 0;
}
BENCHMARK(displayStillThroughSharedMemory)->Unit(benchmark::kMillisecond);

// Takes the place of an overlay window: it reports a fixed action bar size and drops the request
// to show the bar, so no window work enters the timing.
class NoOverlay final : public SnipOverlay {
public:
    Size actionBarSize() const override { return {287, 52}; }
    void showActionBar(Point, SnipActions) override {}
};

// Shows nothing, but keeps the callback that the controller passes for the end of a selection. The
// benchmark calls it in place of a real mouse-up.
class MouseUpOverlays final : public SnipOverlays {
public:
    std::unique_ptr<SnipOverlay> showSelection(const Rect&, platform::SharedImage, SelectionFinished done,
                                               Callbacks) override
    {
        // Replaced at each selection, so `finished` belongs to the latest snip and may be called
        // only after showSelection has run.
        finished = std::move(done);
        return std::make_unique<NoOverlay>();
    }
    std::unique_ptr<SnipOverlay> showStill(const Rect&, platform::SharedImage, Callbacks) override
    {
        return std::make_unique<NoOverlay>();
    }
    std::unique_ptr<SnipOverlay> showPresented(const Rect&, platform::SharedImage, const Rect&, Callbacks) override
    {
        return std::make_unique<NoOverlay>();
    }
    SelectionFinished finished;
};

// A single 1600 × 900 screen at the origin with the pointer in its middle, the same size as the
// picture that the simulated stills are made from.
class OneScreen final : public SnipScreens {
public:
    std::vector<Rect> frames() const override { return {Rect(0, 0, 1600, 900)}; }
    Point pointer() const override { return {800, 450}; }
    ScreenInsets taskbarInsets(const Rect&) const override { return {}; }
    platform::DesktopSpace space() const override { return {900}; }
};

void regionFromMouseUpToFile(benchmark::State& state)
{
    // The process id keeps two runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("snip-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    platform::VirtualScheduler scheduler;
    platform::SimDisplayStills stills(desktopPicture(1600, 900));
    OneScreen screens;
    MouseUpOverlays overlays;
    platform::SimPasteboard pasteboard;
    platform::QtImageCoding codec;
    // Made after the scheduler, stills, screens, overlays, pasteboard and codec it is given, so
    // this pointer is released before they are destroyed.
    auto controller = std::make_shared<SnippingController>(
        std::make_shared<tervalin::bench::SavingSnipHost>(folder),
        SnippingController::Services{scheduler.mainQueue(), stills, screens, overlays, pasteboard, codec, nullptr, {},
                                     {}, {}, {}, {}, {}});
    // The argument is the left edge: 0 selects the whole 1600 × 900 screen, 800 its right half,
    // 800 × 900.
    const Rect region(static_cast<double>(state.range(0)), 0, 1600 - static_cast<double>(state.range(0)), 900);
    for (auto _ : state) {
        state.PauseTiming();
        controller->startRegionSnip();
        // Runs the queued work until none is left, so that the selection has been shown and
        // `overlays.finished` is set before the clock resumes.
        scheduler.runUntilIdle();
        state.ResumeTiming();
        // The point is the last pixel of the screen, the lower right corner of both regions. No
        // queue is run before the timing pauses again, so the measured time is what this call does
        // by itself.
        overlays.finished(region, {1599, 899});
        state.PauseTiming();
        // Ends this snip untimed, before the next round starts another.
        controller->dismiss();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(regionFromMouseUpToFile)->Arg(0)->Arg(800)->Unit(benchmark::kMillisecond);

// Makes the application on the first call and returns the same one afterwards, as Qt allows only
// one at a time. The platform variable must be set before the constructor, which reads it.
QApplication& offscreenApplication()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "snip-bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication application(argc, argv);
    return application;
}

void selectionRepaintAfterPointerMove(benchmark::State& state)
{
    // Must come before the view, since a QWidget cannot be made without an application.
    offscreenApplication();
    SnippingSelectionView view(std::make_shared<const platform::CapturedImage>(desktopPicture(1600, 900)));
    view.resize(1600, 900);
    view.show();
    // Handles the events of showing the window here, to keep the first full painting out of the
    // loop.
    QApplication::processEvents();
    QPointF at(300, 300);
    const auto move = [&](Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    };
    // Presses once at (300, 300) and never releases, so all moves in the loop belong to one drag.
    if (state.range(0) == 1) {
        QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
    }
    // A move event made by hand has to carry the held buttons itself.
    const Qt::MouseButtons held = state.range(0) == 1 ? Qt::LeftButton : Qt::NoButton;
    for (auto _ : state) {
        // After 300 moves x is 1200; the next would be 1203, so the pointer jumps back to its
        // start, where a drag's selection begins to grow anew.
        at += QPointF(3, 2);
        if (at.x() > 1200)
            at = QPointF(300, 300);
        move(held);
        // sendEvent has already delivered the move; repaints that the view asked for with update()
        // wait in the event queue and are painted here.
        QApplication::processEvents();
    }
}
// 0: the pointer moving before a drag; 1: dragging a growing selection.
BENCHMARK(selectionRepaintAfterPointerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
