// SPDX-License-Identifier: GPL-3.0-or-later
// The strip's items are made again at every reading, and the strip reads
// them every second while it shows: grouping and ordering a busy desktop.
#include "Tervalin/Taskbar/TaskbarItems.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

using tervalin::app::groupTaskbarWindows;
using tervalin::app::orderTaskbarItems;
using tervalin::app::taskbarPinsWithoutWindows;
using vantrel::core::VantrelWindowRecord;

struct Desktop {
    std::vector<VantrelWindowRecord> windows;
    std::vector<std::string> pinned;
    std::vector<std::string> order;
    std::set<std::string> installed;
};

// 200 windows of 40 applications (five each, interleaved as a window list
// is, front to back), 20 pins of which half run, and a user order naming
// 30 applications.
Desktop busyDesktop()
{
    Desktop desktop;
    const std::vector<std::string> names{"Mail", "browser", "Terminal", "editor", "Files", "Music", "photos", "Notes"};
    for (std::uint32_t window = 0; window < 200; ++window) {
        const std::uint32_t app = (window * 7) % 40;
        desktop.windows.push_back({window + 1, static_cast<std::int32_t>(1000 + app),
                                   "org.example.app" + std::to_string(app),
                                   names[app % names.size()] + " " + std::to_string(app),
                                   "Document " + std::to_string(window), window % 9 == 0, window == 0});
    }
    for (int pin = 0; pin < 20; ++pin) {
        const std::string id = "org.example.app" + std::to_string(pin % 2 == 0 ? pin : 40 + pin);
        desktop.pinned.push_back(id);
        desktop.installed.insert(id);
    }
    for (int key = 29; key >= 0; --key)
        desktop.order.push_back("org.example.app" + std::to_string(key * 2));
    return desktop;
}

void groupAndOrderTheStrip(benchmark::State& state)
{
    const Desktop desktop = busyDesktop();
    auto isInstalled = [&](const std::string& id) { return desktop.installed.contains(id); };
    for (auto _ : state) {
        auto items = orderTaskbarItems(taskbarPinsWithoutWindows(desktop.windows, desktop.pinned, isInstalled),
                                       groupTaskbarWindows(desktop.windows, desktop.pinned), desktop.order);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(groupAndOrderTheStrip)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
