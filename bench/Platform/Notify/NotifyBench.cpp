// SPDX-License-Identifier: GPL-3.0-or-later
// Latency of notifications: from post() to the handler running on its queue,
// within one process and across two (a ping-pong with PlatformNotifyPeer,
// whose handler runs on its main queue), and the cost of post() itself.

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "tests/Platform/Notify/NotifyPeerProcess.h"
#include "tests/Platform/Notify/NotifyTestSupport.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A temporary session: HOME and XDG_RUNTIME_DIR for the peer, the runtime
// directory for us.
struct Session {
    Session()
    {
        fs::create_directory(home());
        fs::create_directory(xdgRuntime());
        fs::permissions(xdgRuntime(), fs::perms::owner_all);
        runtime = platform::userRuntimeDirectory(xdgRuntime());
    }
    fs::path home() const { return directory.path() / "home"; }
    fs::path xdgRuntime() const { return directory.path() / "run"; }
    std::vector<std::pair<std::string, std::string>> environment() const
    {
        return {{"HOME", home().string()}, {"XDG_RUNTIME_DIR", xdgRuntime().string()}};
    }

    notify_test::TemporaryDirectory directory;
    fs::path runtime;
};

// Counts handler calls and lets the poster wait for the next one.
class ReplyCounter {
public:
    void count()
    {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_one();
    }
    bool waitFor(std::uint64_t expected)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return count_ >= expected; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t count_ = 0;
};

// Times each post until the handler that ends the trip has run; `legs` is
// the number of notifications in one trip, and the counter one_way_us the
// time per notification.
template <typename Post>
void measureTrips(benchmark::State& state, int legs, ReplyCounter& replies, Post post)
{
    std::uint64_t expected = 0;
    double totalSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        post();
        if (!replies.waitFor(++expected)) {
            state.SkipWithError("a notification was lost");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
    }
    state.counters["one_way_us"] = benchmark::Counter(totalSeconds * 1e6 / legs, benchmark::Counter::kAvgIterations);
}

void BM_CrossProcessRoundTrip(benchmark::State& state)
{
    Session session;
    platform::ThreadScheduler scheduler;
    platform::LinuxNotify notify(session.runtime);
    ReplyCounter replies;
    const auto registration = notify.registerHandler(
        "com.caldremon.tervalin.bench.pong", scheduler.makeSerialQueue("bench"), [&] { replies.count(); });
    notify_test::NotifyPeerProcess peer(NOTIFY_PEER_PATH,
        {"com.caldremon.tervalin.bench.ping", "com.caldremon.tervalin.bench.pong", "0"}, session.environment());
    if (!peer.waitForLine("ready", 10s)) {
        state.SkipWithError("the peer did not start");
        return;
    }
    measureTrips(state, 2, replies, [&] { notify.post("com.caldremon.tervalin.bench.ping"); });
}
BENCHMARK(BM_CrossProcessRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SameProcessPostToHandler(benchmark::State& state)
{
    Session session;
    platform::ThreadScheduler scheduler;
    platform::LinuxNotify notify(session.runtime);
    ReplyCounter calls;
    const auto registration = notify.registerHandler(
        "com.caldremon.tervalin.bench.self", scheduler.makeSerialQueue("bench"), [&] { calls.count(); });
    measureTrips(state, 1, calls, [&] { notify.post("com.caldremon.tervalin.bench.self"); });
}
BENCHMARK(BM_SameProcessPostToHandler)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The cost to the poster (the input agent posts from its event-tap thread),
// with `range(0)` registrations for other names in the directory and one
// for the posted name.
void BM_Post(benchmark::State& state)
{
    Session session;
    platform::ThreadScheduler scheduler;
    platform::LinuxNotify notify(session.runtime);
    const auto queue = scheduler.makeSerialQueue("bench");
    std::vector<platform::Subscription> registrations;
    for (std::int64_t index = 0; index < state.range(0); ++index)
        registrations.push_back(notify.registerHandler("com.caldremon.tervalin.bench.other" + std::to_string(index), queue, [] {}));
    registrations.push_back(notify.registerHandler("com.caldremon.tervalin.bench.posted", queue, [] {}));
    for (auto _ : state)
        notify.post("com.caldremon.tervalin.bench.posted");
}
BENCHMARK(BM_Post)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
