// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Launch/LaunchControl.h"

#include <string>
#include <vector>

namespace tervalin::app {

// How far back the diagnostics look, and whose lines they keep.
inline constexpr platform::Duration recentLogWindow = std::chrono::hours(1);
inline constexpr std::string_view systemLogSubsystemPrefix = "com.caldremon.tervalin";

// The system's own log lines of the last hour, in time order: the
// application's, kept in memory, and each agent's, as its launcher kept its
// output. A source that could not be read is named at the end, after
// "Unable to collect recent Tervalin logs: ". Waits for the launcher's
// tools: run it off the main thread.
std::string collectRecentLogs(platform::LaunchControl& launch, platform::WallTime now);

// Merges blocks of log text by the UTC time that starts each line, keeping
// the lines without one after the line before them and equal times in the
// order given. Only lines of the system's own subsystems are kept.
std::string mergeLogLines(const std::vector<std::string>& sources);

} // namespace tervalin::app
