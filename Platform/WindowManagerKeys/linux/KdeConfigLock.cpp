// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/KdeConfigLock.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <optional>
#include <sstream>
#include <string>

#include <limits.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// How old a lock may be before KDE's programs take it over (QLockFile's
// default).
constexpr auto staleAge = std::chrono::seconds(30);

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// The file name of a process's program, as KDE's programs read it; empty
// when there is no such process to read.
std::string programNameOf(pid_t pid)
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : program.filename().string();
}

} // namespace

fs::path KdeConfigLock::lockFileOf(const fs::path& file) { return fs::path(file.string() + ".lck"); }

std::string KdeConfigLock::contentOfThisProcess()
{
    return std::to_string(::getpid()) + "\n" + programNameOf(::getpid()) + "\n" + hostName() + "\n";
}

KdeConfigLock::KdeConfigLock(FileManager& files, const fs::path& file, const std::function<void(Duration)>& pause,
                             KdeConfigLockTiming timing)
    : files_(files), lockFile_(lockFileOf(file))
{
    for (int attempt = 0; attempt < timing.attempts; ++attempt) {
        try {
            files_.createFileAtomically(lockFile_, contentOfThisProcess(), 0644);
            return;
        } catch (const FileError& error) {
            if (error.code() != std::errc::file_exists)
                throw;
        }
        if (const auto content = staleContent()) {
            try {
                // Only the lock judged stale: another taker may have made a
                // new one meanwhile.
                if (files_.readFile(lockFile_) == *content)
                    files_.removeItem(lockFile_);
            } catch (const FileError&) {
                // Another taker was first; the next try tells.
            }
            continue;
        }
        pause(timing.retry);
    }
    throw Busy("another program holds " + lockFile_.string());
}

KdeConfigLock::~KdeConfigLock()
{
    try {
        files_.removeItem(lockFile_);
    } catch (const FileError&) {
        // Gone already: taken over as stale, which cannot be helped now.
    }
}

std::optional<std::string> KdeConfigLock::staleContent() const
{
    try {
        const std::string content = files_.readFile(lockFile_);
        std::istringstream lines(content);
        std::string pidLine;
        std::string program;
        std::string host;
        std::getline(lines, pidLine);
        std::getline(lines, program);
        std::getline(lines, host);
        pid_t pid = 0;
        const auto parsed = std::from_chars(pidLine.data(), pidLine.data() + pidLine.size(), pid);
        if (parsed.ec == std::errc() && pid > 0 && (host.empty() || host == hostName())) {
            if (::kill(pid, 0) != 0 && errno == ESRCH)
                return content;
            const std::string running = programNameOf(pid);
            if (!running.empty() && !program.empty() && running != program)
                return content;
        }
        const auto age = WallClock::now() - files_.attributes(lockFile_).modificationTime;
        if (age > staleAge || age < -staleAge)
            return content;
        return std::nullopt;
    } catch (const FileError&) {
        // Gone meanwhile: the next try takes it.
        return std::nullopt;
    }
}

} // namespace platform
