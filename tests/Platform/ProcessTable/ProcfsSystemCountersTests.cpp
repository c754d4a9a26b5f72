// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcfsSystemCounters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A fixture root holding the /proc and /sys files the counters read.
class ProcfsSystemCountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "procfs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& relative, const std::string& text)
    {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    void folder(const std::string& relative) { fs::create_directories(root_ / relative); }

    fs::path root_;
};

TEST_F(ProcfsSystemCountersTest, CpuBusyCountsIrqAndStealAndTotalAddsIdleAndIowait)
{
    // Busy is 10 + 2 + 3 + 1 + 1 + 4 = 21, and idle 100 with iowait 7 brings the total to 128. The
    // cpu0 line repeats the numbers, so adding the single cores to the summary line would double
    // both.
    write("proc/stat", "cpu  10 2 3 100 7 1 1 4 0 0\ncpu0 10 2 3 100 7 1 1 4 0 0\n");
    ProcfsSystemCounters counters(root_);
    const auto ticks = counters.cpuTicks();
    ASSERT_TRUE(ticks);
    EXPECT_EQ(ticks->busy, 10U + 2 + 3 + 1 + 1 + 4);
    EXPECT_EQ(ticks->total, 21U + 100 + 7);
}

TEST_F(ProcfsSystemCountersTest, MemoryInUseIsTotalLessAvailable)
{
    // MemFree differs from MemAvailable on purpose: reckoning with it would give 900 kB in use
    // instead of 600.
    write("proc/meminfo", "MemTotal:       1000 kB\nMemFree:         100 kB\nMemAvailable:    400 kB\n");
    ProcfsSystemCounters counters(root_);
    const auto memory = counters.memory();
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->total, 1000U * 1024);
    EXPECT_EQ(memory->used, 600U * 1024);
}

TEST_F(ProcfsSystemCountersTest, DisksCountWholePhysicalDisksOnly)
{
    // The sectors here count 512 bytes each. Only sda and nvme0n1 add up: 108 sectors read, 216
    // written and 70 ms busy. Counting the partition sda1 would add sda's traffic twice, and loop0
    // has large numbers so that it would stand out.
    write("proc/diskstats", "   8       0 sda 10 0 100 5 20 0 200 6 0 30 11 0 0 0 0\n"
                            "   8       1 sda1 10 0 100 5 20 0 200 6 0 30 11 0 0 0 0\n"
                            "   7       0 loop0 10 0 999 5 20 0 999 6 0 999 11 0 0 0 0\n"
                            " 259       0 nvme0n1 1 0 8 1 2 0 16 1 0 40 2 0 0 0 0\n");
    // The device entry marks a disk as physical; loop0 gets a folder without one.
    folder("sys/block/sda/device");
    folder("sys/block/loop0");
    folder("sys/block/nvme0n1/device");
    ProcfsSystemCounters counters(root_);
    const auto disks = counters.disks();
    ASSERT_TRUE(disks);
    EXPECT_EQ(disks->readBytes, (100U + 8) * 512);
    EXPECT_EQ(disks->writtenBytes, (200U + 16) * 512);
    EXPECT_EQ(disks->busyMilliseconds, 30U + 40);
}

TEST_F(ProcfsSystemCountersTest, MissingFilesReadAsNothing)
{
    // The root is empty. A missing source has to give no value rather than a zero, which would
    // look like a real reading.
    ProcfsSystemCounters counters(root_);
    EXPECT_FALSE(counters.cpuTicks());
    EXPECT_FALSE(counters.memory());
    EXPECT_FALSE(counters.disks());
    EXPECT_TRUE(counters.interfaces().empty());
    EXPECT_FALSE(counters.gpuBusyPercent());
}

TEST_F(ProcfsSystemCountersTest, InterfacesAndTheirKinds)
{
    const auto interface = [this](const std::string& name, const std::string& type, const std::string& state,
                                  std::uint64_t rx, std::uint64_t tx) {
        write("sys/class/net/" + name + "/type", type + "\n");
        write("sys/class/net/" + name + "/operstate", state + "\n");
        write("sys/class/net/" + name + "/statistics/rx_bytes", std::to_string(rx) + "\n");
        write("sys/class/net/" + name + "/statistics/tx_bytes", std::to_string(tx) + "\n");
    };
    interface("lo", "772", "unknown", 5, 5);
    // Six thousand million is more than 32 bits hold (4,294,967,295), so a narrower counter would
    // show up here.
    interface("eth0", "1", "up", 6000000000ULL, 20);
    folder("sys/class/net/eth0/device");
    interface("wlan0", "1", "up", 30, 40);
    folder("sys/class/net/wlan0/device");
    // wlan0 has the same type number, 1, as eth0; the wireless folder is what tells the two apart.
    folder("sys/class/net/wlan0/wireless");
    interface("veth1", "1", "up", 50, 60); // virtual: no device
    interface("eth1", "1", "down", 70, 80);
    folder("sys/class/net/eth1/device");

    ProcfsSystemCounters counters(root_);
    const auto bytes = counters.interfaces();
    // Byte counts come from lo, eth0, wlan0 and veth1. Only eth1, which is down, is left out; the
    // state "unknown" of lo does not exclude it.
    EXPECT_EQ(bytes.size(), 4U);
    EXPECT_FALSE(bytes.contains("eth1"));
    EXPECT_EQ(bytes.at("eth0").received, 6000000000ULL);
    const auto kinds = counters.interfaceKinds();
    // Kinds follow other rules than byte counts: eth1 is listed although it is down, while lo and
    // veth1 are missing because they have no device.
    EXPECT_EQ(kinds, (std::map<std::string, InterfaceKind>{
                         {"eth0", InterfaceKind::ethernet}, {"eth1", InterfaceKind::ethernet}, {"wlan0", InterfaceKind::wifi}}));
}

TEST_F(ProcfsSystemCountersTest, GpuIsTheBusiestCardThatReports)
{
    // The answer is the larger of 12 and 47, not their sum or mean. The connector folder and
    // card2, which has no busy file, must not disturb it.
    write("sys/class/drm/card0/device/gpu_busy_percent", "12\n");
    write("sys/class/drm/card1/device/gpu_busy_percent", "47\n");
    folder("sys/class/drm/card0-HDMI-A-1");
    folder("sys/class/drm/card2/device");
    ProcfsSystemCounters counters(root_);
    EXPECT_EQ(counters.gpuBusyPercent(), 47.0);
}

} // namespace
} // namespace platform
