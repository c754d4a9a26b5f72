// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/ProcessListMonitor.h"
#include "Tervalin/TaskManager/SystemMetricsMonitor.h"
#include "Tervalin/TaskManager/Views/PerformanceTabView.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/ProcessTable/linux/ProcfsProcessTable.h"
#include "Platform/ProcessTable/linux/ProcfsSystemCounters.h"

#include "bench/Support/Latencies.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <csignal>
#include <ctime>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tervalin::app;

// 500 sleeping children for as long as the benchmark runs.
class SleepingChildren {
public:
    explicit SleepingChildren(int count)
    {
        for (int index = 0; index < count; ++index) {
            const pid_t pid = fork();
            if (pid == 0) {
                for (;;)
                    pause();
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~SleepingChildren()
    {
        for (const pid_t pid : pids_)
            kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

// This thread's processor time so far, in milliseconds: the kernel's work
// reading /proc counts, the time spent waiting for a core does not.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A steady tick: the first sample, which reads every command line and pays
// for the pages the children's fork left shared, is not timed. The counters
// give each tick's processor time (median, 90th percentile): the reading on
// its queue and the publishing, both on this thread under virtual time.
void processListTick(benchmark::State& state)
{
    const SleepingChildren children(500);
    platform::VirtualScheduler scheduler;
    ProcessListMonitor monitor(std::make_shared<platform::ProcfsProcessTable>(), scheduler,
                               scheduler.makeSerialQueue("readings"));
    monitor.sample();
    scheduler.advance(platform::seconds(2.0));
    std::vector<double> ticks;
    for (auto _ : state) {
        const double before = threadCpuMilliseconds();
        monitor.sample();
        scheduler.runUntilIdle();
        ticks.push_back(threadCpuMilliseconds() - before);
        scheduler.advance(platform::seconds(2.0));
    }
    tervalin::bench::reportMilliseconds(state, ticks);
    state.counters["processes"] = static_cast<double>(monitor.processes().get().size());
}
BENCHMARK(processListTick)->Unit(benchmark::kMillisecond)->Iterations(100);

void metricsSample(benchmark::State& state)
{
    platform::VirtualScheduler scheduler;
    platform::ProcfsSystemCounters counters;
    SystemMetricsMonitor monitor(counters, scheduler);
    for (auto _ : state) {
        monitor.sample();
        scheduler.advance(platform::seconds(1.0));
    }
}
BENCHMARK(metricsSample)->Unit(benchmark::kMicrosecond);

void performanceRedraw(benchmark::State& state)
{
    platform::VirtualScheduler scheduler;
    platform::ProcfsSystemCounters counters;
    SystemMetricsMonitor monitor(counters, scheduler);
    for (int index = 0; index < 60; ++index) {
        monitor.sample();
        scheduler.advance(platform::seconds(1.0));
    }
    PerformanceTabView view(monitor, 4);
    view.resize(820, 540);
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        monitor.sample();
        view.render(&canvas);
    }
}
BENCHMARK(performanceRedraw)->Unit(benchmark::kMillisecond);

} // namespace
