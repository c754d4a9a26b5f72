// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervalin::app {

// Bytes as a memory size in binary units ("Zero KB", "512 bytes", "18 KB",
// "1.2 MB", "3.45 GB").
std::string memoryText(std::uint64_t bytes);
// A CPU share as the tables show it: "12.3%".
std::string cpuText(double percent);
// Whether a share is drawn in orange.
bool isHighCpu(double percent);
// "%.0f%%" of a whole-number percentage: 42.6 gives "43%".
std::string wholePercentText(double percent);
// "3 apps", "1 processes": the plural for every count.
std::string countText(std::size_t count, std::string_view noun);
// Whether `text` holds `fragment` without regard to case.
bool containsIgnoringCase(std::string_view text, std::string_view fragment);

// Why End Task cannot end an application whose windows come from another
// machine (`machine`, or empty when its connection does not say).
std::string noLocalProcessText(const std::string& name, const std::string& machine);
// What the user reads when the system refuses to end a process.
std::string endRefusedText(const std::string& name);
// ... and when it refuses a priority.
std::string priorityRefusedText(const std::string& name);

} // namespace tervalin::app
