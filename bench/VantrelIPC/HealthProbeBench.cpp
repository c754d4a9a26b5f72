// SPDX-License-Identifier: GPL-3.0-or-later
// One health probe round trip on one connection, against a bare ping-pong of
// the same bytes over the same kind of socket. The probe includes all that a
// caller pays: framing, the peer-checked connection, the server's dispatch and
// JSON encoding, the client's decoding, and the hand-over to the reply queue.

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/IPC/FrameCodec.h"
#include "Platform/IPC/ServiceSocket.h"
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/AgentXPCListener.h"
#include "VantrelIPC/ServiceNames.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace vantrel::ipc;

VantrelAgentHealth sampleHealth()
{
    VantrelAgentHealth health;
    health.agentID = "window-agent";
    health.protocolVersion = VantrelAgentProtocolVersion::current;
    health.appVersion = "1.0.0";
    health.build = "100";
    health.processID = static_cast<std::int32_t>(::getpid());
    health.uptimeSeconds = 1234.5;
    health.configSchemaVersion = 7;
    health.runtimeKillSwitchEngaged = false;
    health.runtimeStatus = "window agent ready";
    health.accessibilityPermission = true;
    health.screenRecordingPermission = true;
    return health;
}

class HealthAgent final : public AgentCommanding {
public:
    void ping(TextReply reply) override { reply("Bench OK"); }
    void healthData(DataReply reply) override { reply(encodeAgentHealthData(sampleHealth())); }
};

// A private runtime directory, and every identifier naming this program, so
// both ends can live in the benchmark process with the checks unchanged.
struct BenchEnvironment {
    BenchEnvironment()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervalin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        environment.runtimeDirectory = pattern;
        const auto executable = std::filesystem::read_symlink("/proc/self/exe");
        environment.programFolder = executable.parent_path();
        for (const auto identifier :
             {VantrelPeerIdentifier::mainApp, VantrelPeerIdentifier::inputAgent, VantrelPeerIdentifier::windowAgent})
            environment.programs[std::string(identifier)] = executable.filename();
    }
    ~BenchEnvironment() { std::filesystem::remove_all(environment.runtimeDirectory); }

    AgentIPCEnvironment environment;
};

void readExactly(int fd, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const auto got = ::recv(fd, buffer + done, size - done, 0);
        if (got <= 0)
            std::abort();
        done += static_cast<std::size_t>(got);
    }
}

void writeAll(int fd, const std::string& bytes)
{
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        std::abort();
}

void BM_BarePingPong(benchmark::State& state)
{
    BenchEnvironment bench;
    using namespace platform::ipc;
    const auto request = encodeFrame(Message{1, MessageKind::call, "healthData:", {}});
    const auto answer = encodeFrame(Message{1, MessageKind::reply, {}, {Bytes{encodeAgentHealthData(sampleHealth())}}});
    const auto path = bench.environment.socketPath(VantrelMachService::windowAgent);
    auto listening = listenOnService(path);

    std::thread server([&] {
        OwnedFd connection(::accept(listening.socket.get(), nullptr, nullptr));
        std::string buffer(request.size(), '\0');
        for (;;) {
            std::size_t done = 0;
            while (done < buffer.size()) {
                const auto got = ::recv(connection.get(), buffer.data() + done, buffer.size() - done, 0);
                if (got <= 0)
                    return;
                done += static_cast<std::size_t>(got);
            }
            writeAll(connection.get(), answer);
        }
    });

    auto client = connectToService(path);
    std::string buffer(answer.size(), '\0');
    for (auto _ : state) {
        writeAll(client.get(), request);
        readExactly(client.get(), buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
    client.reset();
    server.join();
}
BENCHMARK(BM_BarePingPong)->UseRealTime();

// Runs `batch`-long chains of calls: each call is made from the previous
// one's reply, on the reply queue, the way a caller acts on an answer; the
// benchmark's own thread only waits for the end of a chain.
template <typename Call>
void runChains(benchmark::State& state, Call&& call)
{
    constexpr std::uint64_t batch = 1000;
    std::atomic<bool> failed{false};
    std::atomic<std::uint64_t> finished{0};
    std::function<void(std::uint64_t)> next = [&](std::uint64_t remaining) {
        call([&, remaining](bool ok) {
            if (!ok)
                failed = true;
            if (remaining > 1) {
                next(remaining - 1);
                return;
            }
            finished.fetch_add(1, std::memory_order_release);
            finished.notify_one();
        });
    };
    std::uint64_t chains = 0;
    while (state.KeepRunningBatch(batch)) {
        next(batch);
        ++chains;
        for (auto seen = finished.load(std::memory_order_acquire); seen != chains;
             seen = finished.load(std::memory_order_acquire))
            finished.wait(seen, std::memory_order_acquire);
    }
    if (failed)
        state.SkipWithError("a call failed");
    state.SetItemsProcessed(state.iterations());
}

struct ServedClient {
    BenchEnvironment bench;
    AgentXPCListener listener{std::string(VantrelMachService::windowAgent), std::make_shared<HealthAgent>(),
                              {std::string(VantrelPeerIdentifier::mainApp)}, bench.environment};
    AgentXPCClient client{std::string(VantrelMachService::windowAgent),
                          std::make_shared<platform::SerialQueueThread>("bench-replies"), bench.environment};
    ServedClient() { listener.resume(); }
};

// The whole probe: health record encoded by the agent, decoded by the client.
void BM_HealthProbe(benchmark::State& state)
{
    ServedClient served;
    runChains(state, [&](auto done) {
        served.client.health([done](std::optional<VantrelAgentHealth> health) { done(health.has_value()); });
    });
}
BENCHMARK(BM_HealthProbe)->UseRealTime();

// The layer alone: the same path with a short text answer and no JSON.
void BM_PingProbe(benchmark::State& state)
{
    ServedClient served;
    runChains(state, [&](auto done) {
        served.client.ping([done](std::optional<std::string> text) { done(text.has_value()); });
    });
}
BENCHMARK(BM_PingProbe)->UseRealTime();

// The JSON share of the probe: the agent's encoding and the client's decoding
// of the same record, without any transport.
void BM_HealthRecordEncode(benchmark::State& state)
{
    const auto health = sampleHealth();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeAgentHealthData(health));
}
BENCHMARK(BM_HealthRecordEncode);

void BM_HealthRecordDecode(benchmark::State& state)
{
    const auto data = encodeAgentHealthData(sampleHealth());
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAgentHealthData(data));
}
BENCHMARK(BM_HealthRecordDecode);

} // namespace

BENCHMARK_MAIN();
