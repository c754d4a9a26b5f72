// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/PeerRequirement.h"

#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Not yet in the C library's headers of every supported system; the value is
// fixed by the kernel's ABI. Kernels without it answer ENOPROTOOPT.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace platform::ipc {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

std::string errorText(int error) { return std::strerror(error); }

// The pid is looked up again only on a kernel that cannot name the peer
// itself. Any other failure of SO_PEERPIDFD (typically: the peer has already
// been reaped) is final, because by then the pid may belong to another
// process that a lookup would wrongly vouch for.
int peerPidfd(int socket, pid_t pid)
{
    int pidfd = -1;
    socklen_t length = sizeof pidfd;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &length) == 0)
        return length == sizeof pidfd ? pidfd : -1;
    if (errno != ENOPROTOOPT)
        return -1;
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

bool processHasExited(int pidfd)
{
    pollfd entry{pidfd, POLLIN, 0};
    return ::poll(&entry, 1, 0) != 0; // readable (exited) or an error: either way not a living peer
}

bool socketHungUp(int socket)
{
    pollfd entry{socket, POLLRDHUP, 0};
    return ::poll(&entry, 1, 0) != 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool ownedSafely(const struct stat& status)
{
    const bool trustedOwner = status.st_uid == 0 || status.st_uid == ::geteuid();
    return trustedOwner && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// What the last item of a path checked by trustedItem must be.
enum class ItemKind { program, folder };

// The item at `root`/`relative` (the root itself when `relative` is empty),
// when the path to it is trustworthy; otherwise the reason it is not.
std::optional<struct stat> trustedItem(const std::filesystem::path& root, const std::filesystem::path& relative,
                                       ItemKind kind, std::string& problem)
{
    std::filesystem::path current = root;
    struct stat status {};
    auto inspect = [&](bool last) {
        const bool program = last && kind == ItemKind::program;
        if (::lstat(current.c_str(), &status) != 0) {
            problem = current.string() + ": " + errorText(errno);
            return false;
        }
        if (program ? !S_ISREG(status.st_mode) : !S_ISDIR(status.st_mode)) {
            problem = current.string() + (program ? " is not a regular file" : " is not a directory");
            return false;
        }
        if (!ownedSafely(status)) {
            problem = current.string() + " is writable by other users or has a foreign owner";
            return false;
        }
        // Whoever ran such a program would speak with its owner's identity.
        if (program && (status.st_mode & (S_ISUID | S_ISGID)) != 0) {
            problem = current.string() + " is set-user-id or set-group-id";
            return false;
        }
        return true;
    };
    if (!inspect(relative.empty()))
        return std::nullopt;
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        current /= *part;
        if (!inspect(std::next(part) == relative.end()))
            return std::nullopt;
    }
    return status;
}

bool sameFile(const struct stat& first, const struct stat& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether the peer runs a former file of the allowed program: one that was
// there when the peer started and that the package has since replaced or
// removed, as an upgrade does under running programs. Only whoever can write
// the folder could have put it there, so it is an earlier version of that
// very program, held to the same rules as the file there now: a folder no
// other user can write, a regular file of root or ours that nobody else can
// write and that carries no set-id bit, on the folder's own file system.
bool runsFormerProgram(const std::filesystem::path& root, const std::filesystem::path& relative,
                       const std::string& executableLink, const struct stat& executable)
{
    const std::string formerName = (root / relative).string() + std::string(ProgramFolder::replacedMark);
    if (executableLink != formerName)
        return false;
    std::string problem;
    const auto folder = trustedItem(root, relative.parent_path(), ItemKind::folder, problem);
    if (!folder || executable.st_dev != folder->st_dev || !S_ISREG(executable.st_mode) || !ownedSafely(executable)
        || (executable.st_mode & (S_ISUID | S_ISGID)) != 0)
        return false;
    // A file that really has that name, mark and all, is not a former
    // program but another file beside it.
    struct stat namesake {};
    return ::lstat(formerName.c_str(), &namesake) != 0 || !sameFile(namesake, executable);
}

std::string readExecutableLink(const std::string& link)
{
    char buffer[4096];
    const auto length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

PeerRequirement::PeerRequirement(std::filesystem::path folder, std::vector<std::filesystem::path> programs)
    : folder_(std::move(folder)), programs_(std::move(programs))
{
    if (!programs_.empty() && !folder_.is_absolute())
        throw std::invalid_argument("program folder must be an absolute path: " + folder_.string());
    for (const auto& program : programs_) {
        if (program.empty() || program.is_absolute())
            throw std::invalid_argument("program must be a path inside the folder: " + program.string());
        for (const auto& part : program) {
            if (part == ".." || part == ".")
                throw std::invalid_argument("program path must not contain . or ..: " + program.string());
        }
    }
}

std::string PeerRequirement::description() const
{
    if (admitsNobody())
        return "no peer";
    std::string text = "one of";
    for (const auto& program : programs_)
        text += " \"" + program.string() + "\"";
    return text + " in " + folder_.string();
}

PeerVerdict PeerRequirement::check(int socket) const
{
    PeerVerdict verdict;
    auto refuse = [&](std::string reason) {
        verdict.admitted = false;
        verdict.reason = std::move(reason);
        return verdict;
    };

    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return refuse("peer credentials unavailable: " + errorText(errno));
    verdict.pid = credentials.pid;
    if (admitsNobody())
        return refuse("no peer is allowed");
    if (credentials.uid != ::geteuid())
        return refuse("peer runs as uid " + std::to_string(credentials.uid) + ", not as this user");
    if (credentials.pid <= 0)
        return refuse("peer has no process id");

    const FileDescriptor pidfd(peerPidfd(socket, credentials.pid));
    if (pidfd.get() < 0) {
        verdict.gone = true;
        return refuse("peer process is gone: " + errorText(errno));
    }

    const std::string exeLink = "/proc/" + std::to_string(credentials.pid) + "/exe";
    verdict.executable = readExecutableLink(exeLink);
    struct stat executable {};
    if (::stat(exeLink.c_str(), &executable) != 0) {
        const std::string error = errorText(errno);
        verdict.gone = processHasExited(pidfd.get());
        return refuse("peer executable unreadable: " + error);
    }
    if (processHasExited(pidfd.get()) || socketHungUp(socket)) {
        verdict.gone = true;
        return refuse("peer went away while being checked");
    }

    std::string problems;
    for (const auto& program : programs_) {
        std::string problem;
        const auto trusted = trustedItem(folder_, program, ItemKind::program, problem);
        if (!trusted)
            problems += (problems.empty() ? "" : "; ") + problem;
        if ((trusted && sameFile(*trusted, executable))
            || runsFormerProgram(folder_, program, verdict.executable, executable)) {
            verdict.admitted = true;
            return verdict;
        }
    }
    return refuse("peer executable " + (verdict.executable.empty() ? exeLink : verdict.executable)
                  + " is not " + description() + (problems.empty() ? "" : " (" + problems + ")"));
}

} // namespace platform::ipc
