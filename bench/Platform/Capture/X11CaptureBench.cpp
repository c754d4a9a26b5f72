// SPDX-License-Identifier: GPL-3.0-or-later
// One thumbnail of a window on a real X server (Xvfb with openbox), as the
// switcher and the previews ask for it: our Qt window client with a client
// area of 1280 by 800, its frame captured through Composite and MIT-SHM and
// scaled to fit a card of 320 by 200, from the request to the completion.
//
//   build/default/bench/PlatformX11CaptureBench

#include "X11Session.h"

#include "Platform/Capture/x11/X11WindowCapture.h"
#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"

#include <benchmark/benchmark.h>

#include <future>
#include <stdexcept>

namespace {

using tervalin::testing::eventually;

tervalin::testing::X11SessionOptions largeScreen()
{
    tervalin::testing::X11SessionOptions options;
    options.width = 1600;
    options.height = 1000;
    return options;
}

struct CaptureWorld {
    tervalin::testing::X11Session session{largeScreen()};
    platform::X11Desktop desktop{session.display(), std::make_shared<platform::X11ProcessTrust>(session.display())};
    platform::ShareableWindow window;

    CaptureWorld()
    {
        session.startWindowClient({"--class", "Large", "--window-title", "Large", "--size", "1280x800", "--position",
                                   "0,0"});
        const auto id = session.waitForClient("Large");
        if (!id || !session.waitForActiveClass("Large"))
            throw std::runtime_error("the client did not come up:\n" + session.logs());
        std::promise<std::optional<platform::ShareableContent>> content;
        desktop.capture().shareableContent([&](auto found) { content.set_value(found); });
        for (const auto& candidate : content.get_future().get().value_or(platform::ShareableContent{}).windows) {
            if (candidate.windowID == *id)
                window = candidate;
        }
        if (window.windowID == 0)
            throw std::runtime_error("the client is not capturable");
    }

    platform::CaptureResult capture()
    {
        std::promise<platform::CaptureResult> result;
        desktop.capture().captureImage(window, 320, 200, [&](platform::CaptureResult r) { result.set_value(std::move(r)); });
        return result.get_future().get();
    }
};

void BM_X11ThumbnailOf1280x800Window(benchmark::State& state)
{
    CaptureWorld world;
    int width = 0;
    for (auto _ : state) {
        const auto result = world.capture();
        if (!result.image) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        width = result.image->width;
    }
    state.counters["frameWidth"] = world.window.width;
    state.counters["frameHeight"] = world.window.height;
    state.counters["thumbnailWidth"] = width;
}
BENCHMARK(BM_X11ThumbnailOf1280x800Window)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
