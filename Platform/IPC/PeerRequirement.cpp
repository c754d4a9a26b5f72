// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/PeerRequirement.h"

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

// The allowed program's file, when the path to it is trustworthy; otherwise
// the reason it is not.
std::optional<struct stat> trustedProgram(const std::filesystem::path& root, const std::filesystem::path& relative,
                                          std::string& problem)
{
    std::filesystem::path current = root;
    struct stat status {};
    auto inspect = [&](bool last) {
        if (::lstat(current.c_str(), &status) != 0) {
            problem = current.string() + ": " + errorText(errno);
            return false;
        }
        if (last ? !S_ISREG(status.st_mode) : !S_ISDIR(status.st_mode)) {
            problem = current.string() + (last ? " is not a regular file" : " is not a directory");
            return false;
        }
        if (!ownedSafely(status)) {
            problem = current.string() + " is writable by other users or has a foreign owner";
            return false;
        }
        // Whoever ran such a program would speak with its owner's identity.
        if (last && (status.st_mode & (S_ISUID | S_ISGID)) != 0) {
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
    if (pidfd.get() < 0)
        return refuse("peer process is gone: " + errorText(errno));

    const std::string exeLink = "/proc/" + std::to_string(credentials.pid) + "/exe";
    verdict.executable = readExecutableLink(exeLink);
    struct stat executable {};
    if (::stat(exeLink.c_str(), &executable) != 0)
        return refuse("peer executable unreadable: " + errorText(errno));
    if (processHasExited(pidfd.get()) || socketHungUp(socket))
        return refuse("peer went away while being checked");

    std::string problems;
    for (const auto& program : programs_) {
        std::string problem;
        const auto trusted = trustedProgram(folder_, program, problem);
        if (!trusted) {
            problems += (problems.empty() ? "" : "; ") + problem;
            continue;
        }
        if (trusted->st_dev == executable.st_dev && trusted->st_ino == executable.st_ino) {
            verdict.admitted = true;
            return verdict;
        }
    }
    return refuse("peer executable " + (verdict.executable.empty() ? exeLink : verdict.executable)
                  + " is not " + description() + (problems.empty() ? "" : " (" + problems + ")"));
}

} // namespace platform::ipc
