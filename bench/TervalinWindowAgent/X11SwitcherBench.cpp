// The switcher's appearance on a real X server (Xvfb with openbox), as the
// user waits for it: from the show that the Alt-Tab chord sends to the
// panel mapped on the X display and laid out, with 50 client windows of five
// processes of our Qt window client (every fifth minimised). Everything runs
// as in the agent: the main thread is Qt's event loop on the X display, the
// window list is collected on the Accessibility queue's own thread from the
// window manager, and the thumbnails are captured on the capture facility's
// threads after the panel is up (their arrival is not timed; shows come
// 300 ms apart, so the last one's are in).
//
//   build/default/bench/TervalinWindowAgentX11SwitcherBench

#include "X11AgentDesktop.h"

#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"
#include "TervalinWindowAgent/Views/SwitcherPanelView.h"
#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>
#include <QLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace tervalin::window_agent;

constexpr int processes = 5;
constexpr int windowsEach = 10;

// The X session with its clients; made before Qt, which connects to it.
tervalin::testing::X11Session& session()
{
    static tervalin::testing::X11Session session;
    return session;
}

struct RealDesktop {
    platform::QtScheduler scheduler;
    bench::X11AgentDesktop agentDesktop{session(), scheduler};
    std::shared_ptr<WindowAgentController> controller;

    RealDesktop()
    {
        controller = WindowAgentController::create(agentDesktop.backends);
        auto config = vantrel::core::VantrelConfig::defaults();
        config.windowsMode = true;
        controller->applyConfig(config);
    }
};

void runEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_X11ShowToPanelLaidOut50Windows(benchmark::State& state)
{
    RealDesktop world;
    SwitcherPanelView view(world.controller);
    std::size_t cards = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bool answered = false;
        world.controller->altTab().showAltTab(false, [&](bool) { answered = true; });
        runEventsUntil([&] { return answered && view.panel().isShown(); });
        view.panel().layout()->activate();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cards = view.cards().size();
        bool cancelled = false;
        world.controller->altTab().cancelAltTab([&](bool) { cancelled = true; });
        runEventsUntil([&] { return cancelled; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Shows come seconds apart: the last one's thumbnails are in.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        runEventsUntil([&] { return std::chrono::steady_clock::now() > settled; });
    }
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_X11ShowToPanelLaidOut50Windows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::fault);
    bench::openBenchWindows(session(), processes, windowsEach);
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    qputenv("DISPLAY", QByteArray::fromStdString(session().display()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
