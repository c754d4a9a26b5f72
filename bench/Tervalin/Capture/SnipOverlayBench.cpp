// SPDX-License-Identifier: GPL-3.0-or-later
// The region capture's overlay on a real X display: from the request (a
// region snip started, as the hot key starts it) until the overlay window
// is viewable on the X server, and until its first frame (the dimmed still)
// is on the screen, the 1600 × 900 still of the screen taken through shared
// memory on the way. Xvfb and openbox come from the shared X11 fixture; the
// overlay is a Qt window of this process on that display, found by its
// title and asked about on a connection of the benchmark's own. Each run
// then dismisses the overlay and waits until it is gone. Reports the
// median, the 90th percentile, the best and the worst.
#include "SavingSnipHost.h"
#include "X11Session.h"

#include "bench/Support/Latencies.h"

#include "Tervalin/Capture/SnippingController.h"
#include "Tervalin/Capture/Views/QtSnipOverlays.h"
#include "Tervalin/Capture/Views/QtSnipScreens.h"

#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/Pasteboard/sim/SimPasteboard.h"
#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtMainQueue.h"
#include "Platform/X11/X11Connection.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using namespace tervalin::app;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

tervalin::testing::X11Session* session = nullptr;

// The overlay's X window while Qt has one for it.
std::optional<xcb_window_t> overlayWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QString::fromLatin1(QtSnipOverlays::windowTitle))
            return static_cast<xcb_window_t>(widget->winId());
    }
    return std::nullopt;
}

bool viewable(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return shown;
}

// Runs Qt's events until `done` holds or `limit` has passed.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// What a run waits for after the request.
enum class Shown { viewable, drawn };

void overlayAfterTheRequest(benchmark::State& state, Shown until)
{
    const auto folder = std::filesystem::temp_directory_path() / ("overlay-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    platform::X11DisplayStills stills(platform::X11Connection::open(session->display()));
    QtSnipScreens screens;
    QtSnipOverlays overlays;
    platform::SimPasteboard pasteboard;
    platform::QtImageCoding codec;
    auto controller = std::make_shared<SnippingController>(
        std::make_shared<tervalin::bench::SavingSnipHost>(folder),
        SnippingController::Services{std::make_shared<platform::QtMainQueue>(), stills, screens, overlays, pasteboard,
                                     codec, nullptr, {}, {}, {}, {}, {}, {}});
    const auto probe = platform::X11Connection::open(session->display());
    // The desktop one grey, which the overlay's first frame shows dimmed.
    constexpr std::uint32_t grey = 0x808080;
    const xcb_window_t root = probe->root();
    xcb_change_window_attributes(probe->get(), root, XCB_CW_BACK_PIXEL, &grey);
    xcb_clear_area(probe->get(), 0, root, 0, 0, 0, 0);
    xcb_flush(probe->get());
    const auto desktopShows = [&] { return session->state().screenPixel(800, 450) == grey; };
    if (!runUntil(desktopShows, 5s)) {
        state.SkipWithError("the desktop did not turn grey");
        return;
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto requested = Clock::now();
        controller->startRegionSnip();
        const bool shown = runUntil([&] {
            if (until == Shown::drawn)
                return session->state().screenPixel(800, 450) != grey;
            const auto window = overlayWindow();
            return window && viewable(probe->get(), *window);
        }, 5s);
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - requested).count();
        if (!shown) {
            state.SkipWithError("the overlay did not show within 5 s");
            break;
        }
        state.SetIterationTime(elapsed / 1000);
        milliseconds.push_back(elapsed);
        controller->dismiss();
        if (!runUntil([&] { return !overlayWindow() && desktopShows(); }, 5s)) {
            state.SkipWithError("the overlay stayed after it was dismissed");
            break;
        }
    }
    if (!milliseconds.empty())
        tervalin::bench::reportMilliseconds(state, milliseconds);
    std::filesystem::remove_all(folder);
}
void OverlayOnScreenAfterTheRequest(benchmark::State& state) { overlayAfterTheRequest(state, Shown::viewable); }
BENCHMARK(OverlayOnScreenAfterTheRequest)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void OverlayDrawnAfterTheRequest(benchmark::State& state) { overlayAfterTheRequest(state, Shown::drawn); }
BENCHMARK(OverlayDrawnAfterTheRequest)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (const auto reason = tervalin::testing::X11Session::skipReason()) {
        std::fprintf(stderr, "no virtual X display: %s\n", reason->c_str());
        return 0;
    }
    tervalin::testing::X11SessionOptions options;
    options.width = 1600;
    options.height = 900;
    tervalin::testing::X11Session display(options);
    session = &display;
    qputenv("DISPLAY", QByteArray::fromStdString(display.display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
