// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/linux/KdeConfigLock.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/PosixFiles.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// How old a lock may be before KDE's programs take it over (QLockFile's
// default, which KDE's configuration library keeps).
constexpr auto staleAge = std::chrono::seconds(30);

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// The first line of a small system file, without surrounding blanks; empty
// when it cannot be read.
std::string firstLineOf(const char* file)
{
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    const auto begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return line.substr(begin, line.find_last_not_of(" \t\r") + 1 - begin);
}

std::string machineId() { return KdeConfigLock::machineIdUnder("/"); }

std::string bootId() { return firstLineOf("/proc/sys/kernel/random/boot_id"); }

// The file name of a process's program, as KDE's programs read it; empty
// when there is no such process to read.
std::string programNameOf(pid_t pid)
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? std::string() : program.filename().string();
}

// Who a lock file says holds it.
struct LockHolder {
    pid_t pid = 0;
    std::string program;
    std::string host;
    // Empty in the files of Qt before 5.10.
    std::string machine;
    std::string boot;
};

// None when the content names no process: a file its taker has not written
// yet, or no lock of this kind.
std::optional<LockHolder> holderIn(const std::string& content)
{
    std::istringstream lines(content);
    std::string pidLine;
    std::getline(lines, pidLine);
    LockHolder holder;
    const auto parsed = std::from_chars(pidLine.data(), pidLine.data() + pidLine.size(), holder.pid);
    if (parsed.ec != std::errc() || parsed.ptr != pidLine.data() + pidLine.size() || holder.pid <= 0)
        return std::nullopt;
    std::getline(lines, holder.program);
    std::getline(lines, holder.host);
    std::getline(lines, holder.machine);
    std::getline(lines, holder.boot);
    return holder;
}

// Whether the holder ran on this machine and is gone: it ran before the
// last boot, or no longer runs. A holder on another machine (a home folder
// on a network share) cannot be asked, and counts as there.
bool isGone(const LockHolder& holder)
{
    bool thisMachine = holder.host.empty() || holder.host == hostName();
    if (const std::string ours = machineId(); !holder.machine.empty() && !ours.empty())
        thisMachine = holder.machine == ours;
    if (!thisMachine)
        return false;
    if (const std::string ours = bootId(); !holder.boot.empty() && !ours.empty() && holder.boot != ours)
        return true;
    if (::kill(holder.pid, 0) != 0 && errno == ESRCH)
        return true;
    const std::string running = programNameOf(holder.pid);
    return !running.empty() && !holder.program.empty() && running != fs::path(holder.program).filename().string();
}

// Whether the lock file at `lockFile` is left by a holder that is gone, or
// is too old to count. A file that is gone meanwhile is not: the next try
// takes it.
bool isStale(const fs::path& lockFile)
{
    std::ifstream stream(lockFile, std::ios::binary);
    if (!stream)
        return false;
    std::ostringstream content;
    content << stream.rdbuf();
    if (const auto holder = holderIn(content.str()); holder && isGone(*holder))
        return true;
    struct stat status {};
    if (::stat(lockFile.c_str(), &status) != 0)
        return false;
    const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec)
                                                                + std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    const auto age = std::chrono::system_clock::now() - modified;
    return age > staleAge || age < -staleAge;
}

// Whether the descriptor's file is the one at `path` now.
bool isFileAt(int fd, const fs::path& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// One try at taking the lock file: its descriptor, or none when the file is
// there already. Throws FileError when it cannot be made.
std::optional<UniqueFd> tryToTake(const fs::path& lockFile)
{
    UniqueFd fd(::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.isOpen()) {
        if (errno == EEXIST)
            return std::nullopt;
        throw FileError::fromErrno(errno, "create lock", lockFile);
    }
    // The file is ours from O_EXCL on, so a failed write may take it away
    // again.
    posix::TemporaryItem taken(lockFile);
    // Held as KDE's programs hold theirs: one of them that finds the file
    // old leaves it in place while it is held.
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    if (const int error = posix::writeAll(fd.get(), KdeConfigLock::contentOfThisProcess()))
        throw FileError::fromErrno(error, "write lock", lockFile);
    ::fdatasync(fd.get());
    taken.dismiss();
    return fd;
}

// Lets a lock file this process took go: removed while still held, and only
// when it is still the one at its name.
void letGo(UniqueFd& held, const fs::path& lockFile)
{
    if (held.isOpen() && isFileAt(held.get(), lockFile))
        ::unlink(lockFile.c_str());
    held.reset();
}

// Removes the file unless someone holds it (flock). Whether it is gone.
bool removeUnlessHeld(const fs::path& lockFile)
{
    const UniqueFd fd(::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.isOpen())
        return errno == ENOENT;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !isFileAt(fd.get(), lockFile))
        return false;
    return ::unlink(lockFile.c_str()) == 0 || errno == ENOENT;
}

// Removes a stale lock under the remover's lock, as KDE's programs do,
// looking again once it holds that. Whether the lock is gone.
bool removeStale(const fs::path& lockFile)
{
    const fs::path removerLock = lockFile.string() + ".rmlock";
    std::optional<UniqueFd> remover = tryToTake(removerLock);
    if (!remover) {
        // A remover that ended before it let go holds it no longer.
        if (isStale(removerLock))
            removeUnlessHeld(removerLock);
        return false;
    }
    const bool removed = isStale(lockFile) && removeUnlessHeld(lockFile);
    letGo(*remover, removerLock);
    return removed;
}

} // namespace

fs::path KdeConfigLock::lockFileOf(const fs::path& file) { return fs::path(file.string() + ".lock"); }

std::string KdeConfigLock::machineIdUnder(const fs::path& root)
{
    UniqueFd fd(::open((root / "var/lib/dbus/machine-id").c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen() && errno == ENOENT)
        fd = UniqueFd(::open((root / "usr/local/var/lib/dbus/machine-id").c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        return {};
    char id[32];
    const ssize_t length = ::read(fd.get(), id, sizeof id);
    return length < 0 ? std::string() : std::string(id, static_cast<std::size_t>(length));
}

std::string KdeConfigLock::contentOfThisProcess()
{
    return std::to_string(::getpid()) + "\n" + programNameOf(::getpid()) + "\n" + hostName() + "\n" + machineId()
         + "\n" + bootId() + "\n";
}

KdeConfigLock::KdeConfigLock(const fs::path& file, const std::function<void(Duration)>& pause,
                             KdeConfigLockTiming timing)
    : lockFile_(lockFileOf(file))
{
    for (int attempt = 0; attempt < timing.attempts; ++attempt) {
        if (auto taken = tryToTake(lockFile_)) {
            held_ = std::move(*taken);
            return;
        }
        if (isStale(lockFile_) && removeStale(lockFile_))
            continue;
        pause(timing.retry);
    }
    throw Busy("another program holds " + lockFile_.string());
}

KdeConfigLock::~KdeConfigLock() { letGo(held_, lockFile_); }

} // namespace platform
