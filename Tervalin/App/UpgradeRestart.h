// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/linux/DesktopNotice.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

// The application goes on as `program` once it has ended, as the user chose
// after an upgrade replaced it: with the arguments it was started with, in
// the background, where the tray is the way back to it.
struct UpgradeRestart {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

UpgradeRestart upgradeRestartAs(std::filesystem::path program, std::vector<std::string> startedWith);

// Why `program` cannot take this process's place: it is not there, not a
// file, or not one this user may run. Nothing when it can. Reads the disk.
std::optional<std::string> programStartProblem(const std::filesystem::path& program);

// What becomes of the restart once the application has ended.
struct RestartVerdict {
    enum class Outcome {
        restart,
        // A stop signal came after the choice (a logout, the service
        // manager, a Control-C): whoever sent it wants Tervalin ended, and
        // a new copy started now would outlive the session or be cut short
        // by it.
        cancelled,
        // The restart cannot happen: Tervalin has to be started again.
        impossible,
    };
    Outcome outcome = Outcome::restart;
    std::string reason{};

    friend bool operator==(const RestartVerdict&, const RestartVerdict&) = default;
};

// `status`: how the application ended; `stopSignalCame`: whether a stop
// signal came; `programProblem`: programStartProblem of the new program,
// looked at once more, since a package manager may have taken it away
// since the choice.
RestartVerdict restartVerdict(int status, bool stopSignalCame, const std::optional<std::string>& programProblem);

// The log's words for a restart that could not happen, and what the user
// does about it.
std::string restartImpossibleText(const std::string& reason);

// The desktop's notice of a restart that did not happen once the old copy
// had ended, and what the user does about it.
platform::DesktopNotice restartFailedNotice(const std::string& reason);

// Says that the restart the user chose did not happen once the old copy had
// ended, and why: in the log, and in a desktop notice, since by then no
// window of Tervalin's is left to say it in and the user would otherwise see
// Tervalin vanish without a word. The notice is waited for at most `limit`:
// a session bus that does not answer keeps the process no longer.
void tellRestartFailed(const std::string& reason, std::chrono::milliseconds limit);

} // namespace tervalin::app
