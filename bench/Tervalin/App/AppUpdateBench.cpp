// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: from updateConfig() to config.json on disk and both agents
// holding the new configuration, with the real programs (the model's driver
// under the application's name, the built input agent, and the window agent
// of this build or its stand-in) in a temporary program folder and home.
// Reports the median over 100 updates, from the call (the 0.2 s save delay
// included) and from the save.

#include "Support/ChildProcess.h"
#include "Support/TestInstallation.h"

#include "Tervalin/App/AgentTable.h"

#include "Platform/Launch/linux/ProgramProcesses.h"
#include "VantrelIPC/ServiceNames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::app::agentTable;
using vantrel::ipc::testing::ChildProcess;
using vantrel::ipc::testing::TestInstallation;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Ends whatever still runs an agent program of the installation, however
// the run ended, before the installation is removed.
struct AgentReaper {
    const TestInstallation& installation;
    ~AgentReaper()
    {
        for (const auto& agent : agentTable) {
            const fs::path program = installation.programFolder() / agent.programName;
            for (const auto& process : platform::processesRunningProgram(program))
                ::kill(process.pid, SIGKILL);
        }
    }
};

void UpdateToDiskAndBothAgents(benchmark::State& state)
{
    TestInstallation installation;
    const AgentReaper reaper{installation};
    installation.install(APP_DRIVER, std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp));
    installation.install(INPUT_AGENT_PATH, std::string(vantrel::ipc::VantrelPeerIdentifier::inputAgent));
    installation.install(WINDOW_AGENT_PROGRAM, std::string(vantrel::ipc::VantrelPeerIdentifier::windowAgent));

    ChildProcess driver(installation.programFolder() / "Tervalin", {}, installation.environment());
    if (!driver.waitForLine("ready")) {
        state.SkipWithError("the driver did not start");
        return;
    }
    driver.writeLine("start");
    for (const char* key : {"health input-agent ", "health window-agent "}) {
        if (!driver.waitForLine([key](const std::string& line) { return line.starts_with(key); }, 20s)) {
            state.SkipWithError("an agent did not answer");
            return;
        }
    }

    std::vector<double> totals;
    std::vector<double> afterSave;
    for (auto _ : state) {
        for (int update = 1; update <= 100; ++update) {
            driver.writeLine("update " + std::to_string(update % 32));
            const std::string prefix = "held " + std::to_string(update % 32) + " ";
            const auto line = driver.waitForLine([&](const std::string& text) { return text.starts_with(prefix); }, 10s);
            if (!line) {
                state.SkipWithError("an update was not held");
                return;
            }
            std::istringstream fields(line->substr(prefix.size()));
            double total = 0;
            double sinceSave = 0;
            fields >> total >> sinceSave;
            totals.push_back(total / 1000.0);
            afterSave.push_back(sinceSave / 1000.0);
        }
    }
    state.counters["median_total_ms"] = median(totals);
    state.counters["median_after_save_ms"] = median(afterSave);
    state.counters["max_total_ms"] = *std::max_element(totals.begin(), totals.end());

    driver.writeLine("stop");
    driver.waitForLine("stopped", 30s);
}

BENCHMARK(UpdateToDiskAndBothAgents)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
