// Added latency per key of the input agent on a real X server (Xvfb with
// openbox): the time from an XTest key press to the moment a client window
// receives that press, without the agent and with the built agent running,
// for a key no rule names (the agent only watches it) and for Control+C,
// which the agent holds back and rewrites into Super+C (Control is held
// throughout, as a user holds it). Each iteration times one press; the
// counters give the median and the 90th percentile in microseconds, and the
// runs with the agent the ratio of their median to the run without it.
//
//   build/default/bench/TervalinInputAgentKeyLatencyBench

#include "AgentSession.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using Clock = std::chrono::steady_clock;

// The receiving client: a window of its own on a connection of its own.
class ProbeWindow {
public:
    explicit ProbeWindow(const std::string& display) : connection_(platform::X11Connection::open(display))
    {
        xcb_connection_t* c = connection_->get();
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection_->root(), 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        platform::X11Properties(*connection_).setWindowClass(window, {"probe", "LatencyProbe"});
        xcb_map_window(c, window);
        connection_->flush();
    }

    // Waits for the press of `keycode`; false after a second without it.
    bool waitForPress(xcb_keycode_t keycode)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < deadline) {
            auto event = next(std::chrono::milliseconds(50));
            if (event && (event->response_type & 0x7F) == XCB_KEY_PRESS &&
                reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail == keycode)
                return true;
        }
        return false;
    }

    // Takes events until none has come for a few milliseconds.
    void drain()
    {
        while (next(std::chrono::milliseconds(5))) {
        }
    }

private:
    platform::X11Reply<xcb_generic_event_t> next(std::chrono::milliseconds limit)
    {
        xcb_connection_t* c = connection_->get();
        if (auto event = platform::x11Reply(xcb_poll_for_event(c)))
            return event;
        pollfd entry{xcb_get_file_descriptor(c), POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0)
            return nullptr;
        return platform::x11Reply(xcb_poll_for_event(c));
    }

    std::shared_ptr<platform::X11Connection> connection_;
};

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

// The medians without the agent, for the ratio of the runs with it.
std::map<std::string, double>& medianWithoutAgent()
{
    static std::map<std::string, double> medians;
    return medians;
}

void measure(benchmark::State& state, const std::string& name, bool holdControl)
{
    const bool withAgent = state.range(0) != 0;
    tervalin::input_agent::testing::AgentSession session;
    session.writeConfig(vantrel::core::VantrelConfig::recommendedWindowsMode());
    ProbeWindow probe(session.x11().display());
    if (!session.x11().waitForActiveClass("LatencyProbe")) {
        state.SkipWithError("the probe window did not become active");
        return;
    }
    if (withAgent)
        session.startAgent();
    auto& input = session.x11().input();
    const xcb_keycode_t key = input.keycode(holdControl ? XKB_KEY_c : XKB_KEY_a);
    if (holdControl)
        input.press(XKB_KEY_Control_L);
    probe.drain();

    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        input.pressKeycode(key);
        if (!probe.waitForPress(key)) {
            state.SkipWithError("the press did not arrive");
            break;
        }
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1e6);
        input.releaseKeycode(key);
        probe.drain();
    }
    if (holdControl)
        input.release(XKB_KEY_Control_L);

    const double median = percentile(samples, 0.5);
    state.counters["median_us"] = median;
    state.counters["p90_us"] = percentile(samples, 0.9);
    if (!withAgent)
        medianWithoutAgent()[name] = median;
    else if (auto without = medianWithoutAgent().find(name); without != medianWithoutAgent().end() && without->second > 0)
        state.counters["ratio"] = median / without->second;
}

void passedThroughKey(benchmark::State& state) { measure(state, "passedThroughKey", false); }
void remappedChord(benchmark::State& state) { measure(state, "remappedChord", true); }

BENCHMARK(passedThroughKey)->ArgName("agent")->Arg(0)->Arg(1)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(remappedChord)->ArgName("agent")->Arg(0)->Arg(1)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
