// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <string>
#include <system_error>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view deletedSuffix = " (deleted)";

std::optional<pid_t> pidOf(std::string_view name)
{
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

// The path the process was started from, as the kernel last knew it.
std::optional<fs::path> executableOf(const fs::path& processDirectory)
{
    std::error_code error;
    fs::path target = fs::read_symlink(processDirectory / "exe", error);
    if (error)
        return std::nullopt;
    std::string text = target.string();
    if (text.ends_with(deletedSuffix))
        text.resize(text.size() - deletedSuffix.size());
    return fs::path(text);
}

} // namespace

std::vector<pid_t> processesRunningProgram(const fs::path& program)
{
    std::vector<pid_t> found;
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(program, error);
    if (error)
        return found;
    const uid_t self = ::geteuid();
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const auto pid = pidOf(entry.path().filename().string());
        if (!pid || *pid == ::getpid())
            continue;
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) != 0 || status.st_uid != self)
            continue;
        if (executableOf(entry.path()) == wanted)
            found.push_back(*pid);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool isRunningProgram(pid_t pid, const fs::path& program)
{
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(program, error);
    const fs::path directory = "/proc/" + std::to_string(pid);
    struct stat status {};
    return !error && ::stat(directory.c_str(), &status) == 0 && status.st_uid == ::geteuid()
        && executableOf(directory) == wanted;
}

std::optional<ProcessWatch> ProcessWatch::open(pid_t pid)
{
    UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!fd.isOpen())
        return std::nullopt;
    return ProcessWatch(pid, std::move(fd));
}

bool ProcessWatch::hasEnded() const { return waitForEnd(Duration::zero()); }

bool ProcessWatch::waitForEnd(Duration limit) const
{
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(limit).count();
    pollfd entry{fd_.get(), POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&entry, 1, static_cast<int>(milliseconds))) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

void ProcessWatch::signal(int signalNumber) const
{
    ::syscall(SYS_pidfd_send_signal, fd_.get(), signalNumber, nullptr, 0);
}

void ProcessWatch::collectIfChild() const
{
    siginfo_t info {};
    while (::waitid(P_PIDFD, static_cast<id_t>(fd_.get()), &info, WEXITED | WNOHANG) < 0 && errno == EINTR) {
    }
}

bool ProcessWatch::end(Duration grace) const
{
    if (!hasEnded()) {
        signal(SIGTERM);
        if (!waitForEnd(grace)) {
            signal(SIGKILL);
            waitForEnd(grace);
        }
    }
    collectIfChild();
    return hasEnded();
}

} // namespace platform
