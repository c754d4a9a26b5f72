// SPDX-License-Identifier: GPL-3.0-or-later
// The window agent's command service and configuration, as a caller meets
// them:
// - a health probe round trip to the window agent's real service object
//   (answered on its main thread) against the same probe to the input
//   agent's (answered on the connection's thread), both over the real
//   transport with the peer checks on, one connection each;
// - the time from a configuration-changed notification (real datagram
//   notifications in a private runtime directory) to the new effective
//   configuration applied on the main thread: the reload queue reads
//   config.json and runtime-pause.json, the main thread adopts them.
// The agents run on a real main loop of their own thread, their desktop is
// the simulated one.

#include "SimAgentDesktop.h"

#include "TervalinInputAgent/XPC/InputAgentXPCService.h"
#include "TervalinWindowAgent/WindowAgentController.h"
#include "TervalinWindowAgent/XPC/WindowAgentConfiguration.h"
#include "TervalinWindowAgent/XPC/WindowAgentXPCService.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/AgentXPCListener.h"
#include "VantrelIPC/ServiceNames.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace tervalin::window_agent;
using namespace vantrel::ipc;
using vantrel::core::VantrelConfig;

// A private home and runtime directory, and every identifier naming this
// program, so callers and services live in the benchmark process with the
// peer checks unchanged.
struct BenchSession {
    BenchSession()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervalin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        std::filesystem::create_directory(root / "run");
        std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        environment.runtimeDirectory = platform::userRuntimeDirectory(root / "run");
        const auto executable = std::filesystem::read_symlink("/proc/self/exe");
        environment.programFolder = executable.parent_path();
        for (const auto identifier :
             {VantrelPeerIdentifier::mainApp, VantrelPeerIdentifier::inputAgent, VantrelPeerIdentifier::windowAgent})
            environment.programs[std::string(identifier)] = executable.filename();
    }
    ~BenchSession() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    AgentIPCEnvironment environment;
};

// The agents' main thread: a real main loop on a thread of its own.
class MainThread {
public:
    MainThread()
    {
        std::promise<platform::ThreadScheduler*> made;
        auto ready = made.get_future();
        thread_ = std::thread([&made] {
            platform::ThreadScheduler scheduler;
            made.set_value(&scheduler);
            scheduler.runMainLoop();
        });
        scheduler_ = ready.get();
    }
    ~MainThread()
    {
        scheduler_->stopMainLoop();
        thread_.join();
    }

    platform::ThreadScheduler& scheduler() { return *scheduler_; }

private:
    std::thread thread_;
    platform::ThreadScheduler* scheduler_ = nullptr;
};

// The window agent's service, configuration and controller over a simulated
// desktop, and the input agent's service with fixed parts.
struct Agents {
    BenchSession session;
    MainThread main;
    platform::LinuxNotify notify{session.environment.runtimeDirectory};
    bench::SimAgentDesktop sim{main.scheduler(), notify,
                               [](platform::Duration duration) { std::this_thread::sleep_for(duration); },
                               session.environment};
    std::shared_ptr<platform::FileManager> files = sim.files;
    std::filesystem::path configURL = vantrel::core::AppGroupConfig::configURL(*files);
    std::shared_ptr<WindowAgentController> controller = WindowAgentController::create(sim.backends);
    std::shared_ptr<WindowAgentConfiguration> configuration = WindowAgentConfiguration::create(
        controller, std::make_shared<vantrel::core::FileConfigStore>(configURL, files),
        vantrel::core::RuntimePauseStore(configURL.parent_path() / vantrel::core::RuntimePauseStore::fileName,
                                         files));
    std::shared_ptr<WindowAgentXPCService> windowService =
        std::make_shared<WindowAgentXPCService>(controller, configuration);
    std::shared_ptr<tervalin::input_agent::InputAgentXPCService> inputService =
        std::make_shared<tervalin::input_agent::InputAgentXPCService>(tervalin::input_agent::InputAgentServiceParts{
            .killSwitchEngaged = [] { return false; },
            .applyConfig = [](const VantrelConfig&) {},
            .setKillSwitchEngaged = [](bool) { return true; },
            .setWindowAgentAway = [](bool, std::function<void()> followed) { followed(); },
            .windowAgentAway = [] { return false; },
            .currentPointerDevices = [](auto done) { done({}); },
            .eventSourceStatus = [] { return vantrel::core::EventSourceStatus::running(); },
            .input = sim.input,
            .trust = *sim.trust,
            .scheduler = main.scheduler(),
        });
};

// One probe after another on one connection; each waits for its answer.
void probeHealth(benchmark::State& state, std::string_view service,
                 const std::function<std::shared_ptr<AgentCommanding>(Agents&)>& serviceObject)
{
    auto agents = std::make_unique<Agents>();
    AgentXPCListener listener(std::string(service), serviceObject(*agents), {std::string(VantrelPeerIdentifier::mainApp)},
                              agents->session.environment);
    listener.resume();
    AgentXPCClient client(std::string(service), std::make_shared<platform::SerialQueueThread>("bench-replies"),
                          agents->session.environment);
    bool failed = false;
    for (auto _ : state) {
        std::promise<bool> answered;
        client.health([&](std::optional<VantrelAgentHealth> health) { answered.set_value(health.has_value()); });
        failed = !answered.get_future().get() || failed;
    }
    if (failed)
        state.SkipWithError("a probe failed");
}

void BM_HealthProbeWindowAgent(benchmark::State& state)
{
    probeHealth(state, VantrelMachService::windowAgent, [](Agents& agents) { return agents.windowService; });
}
BENCHMARK(BM_HealthProbeWindowAgent)->UseRealTime();

void BM_HealthProbeInputAgent(benchmark::State& state)
{
    probeHealth(state, VantrelMachService::inputAgent, [](Agents& agents) { return agents.inputService; });
}
BENCHMARK(BM_HealthProbeInputAgent)->UseRealTime();

// Each iteration saves the other Windows-mode setting (not timed), posts the
// notification and waits until the controller's published configuration
// has it; only that span is timed.
void BM_ConfigNotificationToAppliedConfig(benchmark::State& state)
{
    auto agents = std::make_unique<Agents>();
    vantrel::core::FileConfigStore store(agents->configURL, agents->files);
    platform::LinuxNotify poster(agents->session.environment.runtimeDirectory);
    bool wanted = agents->controller->currentConfig().windowsMode;
    for (auto _ : state) {
        wanted = !wanted;
        auto config = VantrelConfig::defaults();
        config.windowsMode = wanted;
        store.save(config);
        const auto start = std::chrono::steady_clock::now();
        vantrel::core::VantrelDarwinNotification::postConfigDidChange(poster);
        while (agents->controller->currentConfig().windowsMode != wanted)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ConfigNotificationToAppliedConfig)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
