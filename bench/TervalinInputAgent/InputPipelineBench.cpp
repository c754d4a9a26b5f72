// SPDX-License-Identifier: GPL-3.0-or-later
// The input agent's whole event handler, per event, as the tap thread runs
// it: a full configuration (Windows mode, 30 application profiles, every hot
// key set), one snapshot read per stage, and every stage in its place: the
// kill-switch and secure-attention chords, the screenshot, launcher,
// clipboard and media keys, Alt-Tab and snapping, the Dock and Finder click
// watchers, then the Finder click, keyboard and scroll rewriting.
//
// Each iteration times one event on its own, so the counters give the
// median and the 99th percentile per event; the clock's own cost is reported
// beside them (the figures include it). Heap allocations are counted with a
// replaced operator new around each handler call; "allocations" is the total
// over the whole run. Ordinary typing and scrolling must allocate nothing.
// The hot keys allocate by nature (a notification, a request queued for the
// window agent), and so does a left-button press: the Dock-click watcher
// hands the question of what was clicked to its own queue.

#include "bench/TervalinInputAgent/AllocationCounter.h"

#include "TervalinInputAgent/EventTapSource.h"
#include "TervalinInputAgent/InputConfigRuntime.h"
#include "TervalinInputAgent/InputEventHandler.h"

#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWakeNotices.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HID/sim/SimHIDSystem.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Store/MemoryConfigStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tervalin::input_agent;
using namespace vantrel::core;
using platform::InputEvent;
using platform::InputEventField;
using platform::InputEventFlags;
using platform::InputEventType;

// Windows mode with every feature's hot key set and 30 applications with
// profiles of their own; the application in front has a custom profile, so
// every key resolves it in full.
VantrelConfig fullConfig()
{
    VantrelConfig config = VantrelConfig::recommendedWindowsMode();
    for (int index = 0; index < 30; ++index) {
        AppKeyboardProfile profile;
        profile.policy = index % 3 == 0 ? AppKeyboardPolicy::native
            : index % 3 == 1            ? AppKeyboardPolicy::windows
                                        : AppKeyboardPolicy::custom;
        profile.chords = {{KeyboardChordID::copy, true}, {KeyboardChordID::paste, false},
                          {KeyboardChordID::save, true}, {KeyboardChordID::undo, true}};
        config.keyboard.appProfiles["com.example.app" + std::to_string(index)] = profile;
    }
    config.screenshot.windowHotKey = KeyboardHotKey{KeyCode::w, {9}};
    config.screenshot.fullScreenHotKey = KeyboardHotKey{KeyCode::f, {9}};
    config.screenshot.scrollingHotKey = KeyboardHotKey{KeyCode::l, {9}};
    config.screenshot.lastRegionHotKey = KeyboardHotKey{KeyCode::t, {9}};
    config.launcher.triggerMode = LauncherTriggerMode::hotKey;
    config.clipboard.enabled = true;
    return config;
}

constexpr std::uint64_t ctrl = InputEventFlags::control;

std::vector<InputEvent> typing()
{
    const std::pair<std::uint16_t, std::uint64_t> keys[] = {
        {KeyCode::a, 0},
        {KeyCode::c, ctrl},
        {KeyCode::v, 0},
        {KeyCode::home, InputEventFlags::shift},
        {KeyCode::z, ctrl | InputEventFlags::shift},
        {KeyCode::space, 0},
        {KeyCode::s, ctrl},
        {KeyCode::forwardDelete, InputEventFlags::secondaryFn},
    };
    std::vector<InputEvent> events;
    for (const auto& [keyCode, flags] : keys) {
        events.push_back(InputEvent::keyboard(keyCode, true, flags));
        events.push_back(InputEvent::keyboard(keyCode, false, flags));
    }
    return events;
}

// Each chord fires: a notification to the application or a request queued
// for the window agent.
std::vector<InputEvent> hotKeys()
{
    constexpr std::uint64_t opt = InputEventFlags::alternate;
    constexpr std::uint64_t cmd = InputEventFlags::command;
    std::vector<InputEvent> events;
    const auto press = [&events](std::uint16_t keyCode, std::uint64_t flags) {
        events.push_back(InputEvent::keyboard(keyCode, true, flags));
        events.push_back(InputEvent::keyboard(keyCode, false, flags));
    };
    press(KeyCode::v, cmd); // the clipboard history
    press(KeyCode::tab, opt);
    events.push_back(InputEvent(InputEventType::flagsChanged)); // Option released: the switcher commits
    press(KeyCode::leftArrow, cmd);
    press(KeyCode::s, cmd | InputEventFlags::shift); // a screenshot
    return events;
}

std::vector<InputEvent> clicks()
{
    std::vector<InputEvent> events;
    for (std::uint64_t flags : {std::uint64_t{0}, ctrl}) {
        events.push_back(InputEvent::mouse(InputEventType::leftMouseDown, {100, 100}, flags));
        events.push_back(InputEvent::mouse(InputEventType::leftMouseDragged, {104, 100}, flags));
        events.push_back(InputEvent::mouse(InputEventType::leftMouseUp, {104, 100}, flags));
    }
    return events;
}

std::vector<InputEvent> scrolling()
{
    std::vector<InputEvent> events;
    for (const bool continuous : {false, true}) {
        for (std::int64_t lines : {-1, 1, 3}) {
            InputEvent event(InputEventType::scrollWheel);
            event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, lines);
            event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, lines * 10);
            event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1, lines * 655360);
            event.setIntegerValueField(InputEventField::scrollWheelEventIsContinuous, continuous ? 1 : 0);
            events.push_back(event);
        }
    }
    return events;
}

std::vector<InputEvent> everything()
{
    std::vector<InputEvent> events = typing();
    for (const auto& list : {clicks(), scrolling()})
        events.insert(events.end(), list.begin(), list.end());
    InputEvent flags(InputEventType::flagsChanged);
    flags.setFlags(ctrl);
    events.push_back(flags);
    events.push_back(InputEvent::mouse(InputEventType::otherMouseDown, {1, 1}));
    events.push_back(InputEvent::mouse(InputEventType::otherMouseUp, {1, 1}));
    return events;
}

// A window agent that answers every request at once with a refusal.
class SilentWindowAgent final : public vantrel::ipc::AgentCommanding {
public:
    void ping(vantrel::ipc::TextReply reply) override { reply(std::nullopt); }
    void healthData(vantrel::ipc::DataReply reply) override { reply(std::nullopt); }
};

// The agent's runtime with the configuration loaded and the switch
// released, and the handler bound the way the tap calls it.
struct Pipeline {
    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::SimNotifyBus> bus = std::make_shared<platform::SimNotifyBus>();
    platform::SimNotify notify{bus};
    std::shared_ptr<platform::SimProcessTrust> trust = std::make_shared<platform::SimProcessTrust>(true, true);
    platform::SimInputSystem input{trust};
    platform::SimWorkspace workspace;
    platform::SimAccessibility accessibility{trust, workspace};
    platform::SimWindowServerList windowServer;
    platform::SimHIDSystem hid;
    platform::SimWakeNotices wakeNotices;
    platform::SimDisplayReconfiguration displays;
    std::shared_ptr<InputConfigRuntime> runtime;
    EventTapSource::EventHandler handler;
    bool ready = false;
    std::filesystem::path dataHome;

    Pipeline()
    {
        // The initial load reads runtime-pause.json; in an empty data folder
        // there is none, which releases the switch.
        char folder[] = "/tmp/tervalin-bench-XXXXXX";
        if (::mkdtemp(folder) != nullptr) {
            dataHome = folder;
            ::setenv("XDG_DATA_HOME", folder, 1);
        }
        platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::error);
        workspace.activate({"com.example.app29", "Editor", 29});
        auto windowAgent = std::make_shared<SilentWindowAgent>();
        InputAgentBackends backends{scheduler,
                                    std::make_shared<platform::LinuxFileManager>(),
                                    notify,
                                    input,
                                    workspace,
                                    *trust,
                                    accessibility,
                                    windowServer,
                                    hid,
                                    wakeNotices,
                                    displays,
                                    {},
                                    [windowAgent](std::shared_ptr<platform::Queue>) {
                                        return WindowAgentLine([windowAgent] { return windowAgent; });
                                    }};
        runtime = InputConfigRuntime::create(std::make_shared<MemoryConfigStore>(fullConfig()), backends);
        runtime->startObservingFrontmostApplication();
        scheduler.runUntilIdle();
        ready = runtime->snapshot().read()->allowsTransforms() &&
            runtime->snapshot().read()->frontmostBundleID == "com.example.app29";
        auto eventHandler = std::make_shared<InputEventHandler>(runtime, backends);
        handler = [eventHandler](InputEventType type, InputEvent& event) { return eventHandler->handle(type, event); };
    }
    ~Pipeline()
    {
        std::error_code ignored;
        if (!dataHome.empty())
            std::filesystem::remove_all(dataHome, ignored);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
};

double percentile(std::vector<double>& samples, double fraction)
{
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

double clockCostNanoseconds()
{
    std::vector<double> samples(100000);
    for (auto& sample : samples) {
        const auto start = std::chrono::steady_clock::now();
        const auto end = std::chrono::steady_clock::now();
        sample = std::chrono::duration<double, std::nano>(end - start).count();
    }
    return percentile(samples, 0.5);
}

void perEvent(benchmark::State& state, std::vector<InputEvent> (*makeEvents)())
{
    Pipeline pipeline;
    if (!pipeline.ready) {
        state.SkipWithError("the configuration did not load");
        return;
    }
    const std::vector<InputEvent> events = makeEvents();
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t next = 0;

    std::size_t allocated = 0;
    for (auto _ : state) {
        InputEvent event = events[next];
        next = next + 1 == events.size() ? 0 : next + 1;
        const std::size_t allocationsBefore = allocationCount();
        const auto start = std::chrono::steady_clock::now();
        InputEvent* result = pipeline.handler(event.type(), event);
        const auto end = std::chrono::steady_clock::now();
        allocated += allocationCount() - allocationsBefore;
        benchmark::DoNotOptimize(result);
        samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
        // The work the stages queued runs elsewhere in the agent; here it
        // runs between events, outside the timing.
        if (next == 0 && pipeline.scheduler.pendingCount() != 0) {
            state.PauseTiming();
            pipeline.scheduler.runUntilIdle();
            state.ResumeTiming();
        }
    }

    state.counters["median_ns"] = percentile(samples, 0.5);
    state.counters["p99_ns"] = percentile(samples, 0.99);
    state.counters["max_ns"] = *std::max_element(samples.begin(), samples.end());
    state.counters["clock_ns"] = clockCostNanoseconds();
    state.counters["allocations"] = static_cast<double>(allocated);
}

constexpr benchmark::IterationCount eventsPerRun = 1'000'000;

BENCHMARK_CAPTURE(perEvent, keyboard, typing)->Iterations(eventsPerRun);
BENCHMARK_CAPTURE(perEvent, hotKeys, hotKeys)->Iterations(eventsPerRun);
BENCHMARK_CAPTURE(perEvent, leftButton, clicks)->Iterations(eventsPerRun);
BENCHMARK_CAPTURE(perEvent, scrollWheel, scrolling)->Iterations(eventsPerRun);
BENCHMARK_CAPTURE(perEvent, mixed, everything)->Iterations(eventsPerRun);

} // namespace

BENCHMARK_MAIN();
