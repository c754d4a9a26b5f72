// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/ProcessTable/SystemCounters.h"

#include <filesystem>

namespace platform {

// The machine's counters from the small fixed files of /proc and /sys under
// `root` ("/" on a real machine, a fixture folder in tests).
class ProcfsSystemCounters final : public SystemCounters {
public:
    explicit ProcfsSystemCounters(std::filesystem::path root = "/");

    // busy = user + nice + system + irq + softirq + steal; total adds idle
    // and iowait.
    std::optional<CpuTicks> cpuTicks() override;
    // used = MemTotal − MemAvailable.
    std::optional<MemoryFigures> memory() override;
    // Whole physical disks only (those with a device under /sys/block), so
    // partitions and loop or mapper devices are not counted twice.
    std::optional<DiskCounters> disks() override;
    std::map<std::string, InterfaceBytes> interfaces() override;
    // Wi-Fi when the interface has `wireless` or `phy80211`; Ethernet when
    // it is of type 1 and backed by a device.
    std::map<std::string, InterfaceKind> interfaceKinds() override;
    // amdgpu's gpu_busy_percent, the largest over the cards.
    std::optional<double> gpuBusyPercent() override;

private:
    std::filesystem::path root_;
};

} // namespace platform
