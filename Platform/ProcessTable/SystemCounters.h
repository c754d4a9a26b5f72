// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

// Cumulative processor time of the whole machine, in clock ticks.
struct CpuTicks {
    std::uint64_t busy = 0;
    std::uint64_t total = 0;
};

struct MemoryFigures {
    std::uint64_t used = 0;
    std::uint64_t total = 0;
};

// Sums over the machine's physical disks since boot.
struct DiskCounters {
    std::uint64_t readBytes = 0;
    std::uint64_t writtenBytes = 0;
    std::uint64_t busyMilliseconds = 0;
};

struct InterfaceBytes {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

enum class InterfaceKind { wifi, ethernet };

// The machine's load counters, each read afresh on every call. A reading
// that fails gives nothing.
class SystemCounters {
public:
    virtual ~SystemCounters() = default;

    virtual std::optional<CpuTicks> cpuTicks() = 0;
    virtual std::optional<MemoryFigures> memory() = 0;
    virtual std::optional<DiskCounters> disks() = 0;
    // The byte counters of every interface that is up, by name.
    virtual std::map<std::string, InterfaceBytes> interfaces() = 0;
    // Which interfaces are Wi-Fi or Ethernet; the others are left out.
    virtual std::map<std::string, InterfaceKind> interfaceKinds() = 0;
    // The graphics processor's busy share in percent, where a driver tells.
    virtual std::optional<double> gpuBusyPercent() = 0;
};

} // namespace platform
