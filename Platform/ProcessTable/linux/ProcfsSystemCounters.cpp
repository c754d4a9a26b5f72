// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcfsSystemCounters.h"

#include <algorithm>
#include <fstream>
#include <vector>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// An empty file gives nothing, since getline then fails. The newline is stripped, which lets
// callers compare the text exactly.
std::optional<std::string> firstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

std::optional<std::uint64_t> number(const fs::path& file)
{
    const auto line = firstLine(file);
    if (!line)
        return std::nullopt;
    std::istringstream in(*line);
    std::uint64_t value = 0;
    if (!(in >> value))
        return std::nullopt;
    return value;
}

bool present(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// Errors end the walk without throwing, so a missing folder gives an empty list. The sort gives a
// fixed order, which a directory iterator does not promise.
std::vector<fs::path> entries(const fs::path& folder)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

ProcfsSystemCounters::ProcfsSystemCounters(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<CpuTicks> ProcfsSystemCounters::cpuTicks()
{
    const auto line = firstLine(root_ / "proc/stat");
    // The space matters: "cpu " starts the sum over all cores, while "cpu0" is a single core.
    if (!line || !line->starts_with("cpu "))
        return std::nullopt;
    std::istringstream in(line->substr(4));
    std::uint64_t user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    if (!(in >> user >> nice >> system >> idle))
        return std::nullopt;
    // Older kernels stop after idle; the rest then count as 0.
    in >> iowait >> irq >> softirq >> steal;
    CpuTicks ticks;
    // For "cpu 100 0 50 800 50 0 0 0" busy is 150 and total 1000. The guest figures later in the
    // line are not read, because the kernel already counts them in user and nice.
    ticks.busy = user + nice + system + irq + softirq + steal;
    ticks.total = ticks.busy + idle + iowait;
    return ticks;
}

std::optional<MemoryFigures> ProcfsSystemCounters::memory()
{
    std::ifstream in(root_ / "proc/meminfo");
    std::optional<std::uint64_t> total, available;
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        if (!(fields >> key >> kib))
            continue;
        if (key == "MemTotal:")
            total = kib * 1024;
        else if (key == "MemAvailable:")
            available = kib * 1024;
    }
    if (!total || !available)
        return std::nullopt;
    // With 16000 kB in total and 6000 kB available, used is 10000 * 1024 = 10240000 bytes.
    // Available above total gives 0 instead of a wrapped number.
    return MemoryFigures{*total > *available ? *total - *available : 0, *total};
}

std::optional<DiskCounters> ProcfsSystemCounters::disks()
{
    std::ifstream in(root_ / "proc/diskstats");
    if (!in)
        return std::nullopt;
    DiskCounters sums;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        unsigned major = 0, minor = 0;
        std::string name;
        std::uint64_t readsDone = 0, readsMerged = 0, sectorsRead = 0, readMs = 0;
        std::uint64_t writesDone = 0, writesMerged = 0, sectorsWritten = 0, writeMs = 0, inFlight = 0, busyMs = 0;
        if (!(fields >> major >> minor >> name >> readsDone >> readsMerged >> sectorsRead >> readMs >> writesDone
              >> writesMerged >> sectorsWritten >> writeMs >> inFlight >> busyMs))
            continue;
        // A partition such as sda1 has no folder directly under sys/block, and loop0 has one
        // without `device`, so both are passed over.
        if (name.find('/') != std::string::npos || !present(root_ / "sys/block" / name / "device"))
            continue;
        // The kernel counts these sectors in units of 512 bytes whatever the disk's own sector
        // size: 2048 sectors are 1048576 bytes.
        sums.readBytes += sectorsRead * 512;
        sums.writtenBytes += sectorsWritten * 512;
        // This is a sum over disks, so it can grow faster than the clock: two disks busy for one
        // whole second add 2000.
        sums.busyMilliseconds += busyMs;
    }
    return sums;
}

std::map<std::string, InterfaceBytes> ProcfsSystemCounters::interfaces()
{
    std::map<std::string, InterfaceBytes> found;
    for (const auto& interface : entries(root_ / "sys/class/net")) {
        const auto state = firstLine(interface / "operstate");
        // Only "down" is left out: loopback reports "unknown" and is still listed.
        if (state && *state == "down")
            continue;
        const auto received = number(interface / "statistics/rx_bytes");
        const auto sent = number(interface / "statistics/tx_bytes");
        // An interface can vanish between the two reads, so it is listed only when both figures
        // were read.
        if (received && sent)
            found[interface.filename().string()] = InterfaceBytes{*received, *sent};
    }
    return found;
}

std::map<std::string, InterfaceKind> ProcfsSystemCounters::interfaceKinds()
{
    std::map<std::string, InterfaceKind> kinds;
    for (const auto& interface : entries(root_ / "sys/class/net")) {
        const std::string name = interface.filename().string();
        // Tested first because a Wi-Fi interface can be of type 1 with a device too, and would
        // then be taken for Ethernet. An interface that fits neither case, such as a bridge
        // without a device, is not in the map.
        if (present(interface / "wireless") || present(interface / "phy80211"))
            kinds[name] = InterfaceKind::wifi;
        else if (number(interface / "type") == 1 && present(interface / "device"))
            kinds[name] = InterfaceKind::ethernet;
    }
    return kinds;
}

std::optional<double> ProcfsSystemCounters::gpuBusyPercent()
{
    std::optional<double> busiest;
    for (const auto& card : entries(root_ / "sys/class/drm")) {
        const std::string name = card.filename().string();
        // card0, card1 ...; not their connectors (card0-HDMI-A-1).
        if (!name.starts_with("card") || name.find('-') != std::string::npos)
            continue;
        // Cards without this file are passed over. If none has it the result is empty, which
        // differs from the 0 of an idle card; values of 12 and 85 give 85.
        if (const auto busy = number(card / "device/gpu_busy_percent"))
            busiest = std::max(busiest.value_or(0.0), static_cast<double>(*busy));
    }
    return busiest;
}

} // namespace platform
