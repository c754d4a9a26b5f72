// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/ProcessTable/SystemCounters.h"

namespace platform {

// Counters a test sets; each reading returns what is set now.
class SimSystemCounters final : public SystemCounters {
public:
    // Empty until a test sets it, so cpuTicks() answers nothing by default; the same holds for
    // mem, disk and gpu.
    std::optional<CpuTicks> cpu;
    std::optional<MemoryFigures> mem;
    std::optional<DiskCounters> disk;
    std::map<std::string, InterfaceBytes> net;
    std::map<std::string, InterfaceKind> kinds;
    std::optional<double> gpu;
    // Goes up by one with each interfaceKinds() call, and no reading sets it back; calls of the
    // other readings are not counted.
    int kindReads = 0;

    std::optional<CpuTicks> cpuTicks() override { return cpu; }
    std::optional<MemoryFigures> memory() override { return mem; }
    std::optional<DiskCounters> disks() override { return disk; }
    std::map<std::string, InterfaceBytes> interfaces() override { return net; }
    std::map<std::string, InterfaceKind> interfaceKinds() override;
    std::optional<double> gpuBusyPercent() override { return gpu; }
};

} // namespace platform
