// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/ProgramProcesses.h"

#include "Platform/ProcessTable/linux/ProcStartTicks.h"
#include "Platform/X11/X11DisplayKey.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fstream>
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

// Finds processes through /proc and follows them through pidfds. A scan yields pairs of pid and
// start time; openChecked takes such a pair, opens the pidfd and repeats the checks, so that a pid
// reused in between is turned down. From then on waiting, signalling and reaping go through the
// descriptor and not the pid. The scan and isRunningProgram compare executables in the same way,
// and a program path that cannot be resolved matches nothing.
constexpr std::string_view deletedSuffix = " (deleted)";

// Tells process directories from the other names in /proc: "1234" gives 1234, while "self", "12a"
// and "0" give none.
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
    // "/opt/x/agent (deleted)" becomes "/opt/x/agent", so it still equals the wanted path.
    if (text.ends_with(deletedSuffix))
        text.resize(text.size() - deletedSuffix.size());
    return fs::path(text);
}

// Whether the process runs as this user.
bool isOwn(const fs::path& processDirectory)
{
    struct stat status {};
    return ::stat(processDirectory.c_str(), &status) == 0 && status.st_uid == ::geteuid();
}

std::optional<fs::path> wantedProgram(const fs::path& program)
{
    std::error_code error;
    // The kernel's exe link holds a path with symlinks resolved, so the wanted path is resolved
    // too. The weak form also accepts a file that no longer exists.
    fs::path wanted = fs::weakly_canonical(program, error);
    if (error)
        return std::nullopt;
    return wanted;
}

// The DISPLAY the process was started with; none without one, or when its
// environment cannot be read.
std::optional<std::string> displayOf(const fs::path& processDirectory)
{
    std::ifstream environment(processDirectory / "environ", std::ios::binary);
    std::string entry;
    // Entries in environ end with a NUL byte, not a newline. If the file cannot be opened the loop
    // does not run.
    while (std::getline(environment, entry, '\0')) {
        if (entry.starts_with("DISPLAY="))
            return entry.substr(std::string_view("DISPLAY=").size());
    }
    return std::nullopt;
}

} // namespace

std::vector<ProcessIdentity> processesRunningProgram(const fs::path& program, const std::optional<std::string>& display)
{
    std::vector<ProcessIdentity> found;
    const auto wanted = wantedProgram(program);
    if (!wanted)
        return found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const auto pid = pidOf(entry.path().filename().string());
        // Leaves out this process itself, so a caller that ends the listed ones does not end
        // itself. An unreadable exe link gives none, which differs from `wanted`.
        if (!pid || *pid == ::getpid() || !isOwn(entry.path()) || executableOf(entry.path()) != wanted)
            continue;
        if (display) {
            const auto theirs = displayOf(entry.path());
            if (!theirs || !isSameX11Display(*theirs, *display))
                continue;
        }
        // A process that vanished during the scan has no start time and is left out.
        if (const auto startTicks = processStartTicks(*pid))
            found.push_back({*pid, *startTicks});
    }
    std::sort(found.begin(), found.end(),
              [](const ProcessIdentity& a, const ProcessIdentity& b) { return a.pid < b.pid; });
    return found;
}

bool isRunningProgram(pid_t pid, const fs::path& program)
{
    const fs::path directory = "/proc/" + std::to_string(pid);
    const auto wanted = wantedProgram(program);
    // `wanted` is tested first, because two empty optionals would compare equal.
    return wanted && isOwn(directory) && executableOf(directory) == wanted;
}

std::optional<std::string> ownDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr)
        return std::nullopt;
    return std::string(display);
}

std::optional<ProcessWatch> ProcessWatch::openChild(pid_t pid)
{
    UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!fd.isOpen())
        return std::nullopt;
    return ProcessWatch(pid, std::move(fd));
}

std::optional<ProcessWatch> ProcessWatch::openChecked(pid_t pid, const std::optional<fs::path>& program,
                                                      std::optional<std::uint64_t> startTicks)
{
    // 0 and -1 would name our own process group, or everyone.
    if (pid <= 0)
        return std::nullopt;
    UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!fd.isOpen())
        return std::nullopt;
    ProcessWatch watch(pid, std::move(fd));
    const fs::path directory = "/proc/" + std::to_string(pid);
    // A start time that cannot be read is none and so fails the comparison too.
    if (!isOwn(directory) || (program && !isRunningProgram(pid, *program))
        || (startTicks && processStartTicks(pid) != startTicks))
        return std::nullopt;
    // Read while the pidfd's process was still there: the pid was its own.
    if (watch.hasEnded())
        return std::nullopt;
    return watch;
}

bool ProcessWatch::hasEnded() const { return waitForEnd(Duration::zero()); }

bool ProcessWatch::waitForEnd(Duration limit) const
{
    // Rounded up, so that a short limit such as 0.4 ms waits 1 ms instead of becoming a poll that
    // returns at once. A pidfd turns readable when its process ends, even before it is reaped.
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
    // WNOHANG returns at once while the child still runs; for a process that is not our child the
    // call fails and nothing changes.
    while (::waitid(P_PIDFD, static_cast<id_t>(fd_.get()), &info, WEXITED | WNOHANG) < 0 && errno == EINTR) {
    }
}

bool ProcessWatch::end(Duration grace) const
{
    if (!hasEnded()) {
        signal(SIGTERM);
        if (!waitForEnd(grace)) {
            signal(SIGKILL);
            // SIGKILL takes effect a little later too, so the wait gives the process time to go
            // before it is collected.
            waitForEnd(grace);
        }
    }
    collectIfChild();
    // The pidfd stays readable after the process is reaped, so asking after the collection still
    // works.
    return hasEnded();
}

} // namespace platform
