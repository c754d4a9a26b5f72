// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/ServiceSocket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {

namespace {

// Offers a named service on a Unix stream socket and connects to one. A listener takes the lock
// file first, then clears a leftover socket, then creates, binds and listens; the order matters
// because only the holder of the lock may remove the name. Listening and connecting build their
// address with the same helper, so both refuse an empty or over-long path with
// std::invalid_argument. Descriptors sit in OwnedFd, so a throw midway closes whatever was already
// opened.
std::string errorText(int error) { return std::strerror(error); }

sockaddr_un addressOf(const std::filesystem::path& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto& text = socketPath.native();
    // The path's terminating zero must fit too: with the 108 bytes sun_path has on Linux, 107
    // bytes pass and 108 are refused.
    if (text.empty() || text.size() >= sizeof address.sun_path)
        throw std::invalid_argument("socket path too long for a Unix socket: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

} // namespace

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

// Closes the old descriptor before storing the new number, so `fd` must not be the one already
// held.
void OwnedFd::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

std::filesystem::path serviceSocketPath(const std::filesystem::path& directory, std::string_view serviceName)
{
    // A zero byte inside the name would end the path early once it is read as a C string.
    if (serviceName.empty() || serviceName.front() == '.' || serviceName.find('/') != std::string_view::npos
        || serviceName.find('\0') != std::string_view::npos)
        throw std::invalid_argument("not a usable service name: " + std::string(serviceName));
    auto path = directory / std::string(serviceName);
    addressOf(path); // fails early for a path too long to bind or connect
    return path;
}

ListeningSocket listenOnService(const std::filesystem::path& socketPath)
{
    const auto address = addressOf(socketPath);
    const auto lockPath = socketPath.native() + ".lock";

    ListeningSocket result;
    result.lock.reset(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!result.lock.isValid())
        throw ListenError("cannot open the lock " + lockPath + ": " + errorText(errno));
    // LOCK_NB makes a held lock fail at once instead of waiting. The kernel drops the lock with
    // its last descriptor, so a lock file left on disk blocks nobody.
    if (::flock(result.lock.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            throw ServiceInUseError("another listener is serving " + socketPath.string());
        throw ListenError("cannot lock " + lockPath + ": " + errorText(error));
    }

    // Holding the lock, whatever sits at the socket's name was left by a
    // listener that has died. Only a socket is removed; anything else there
    // is not ours to delete.
    struct stat existing {};
    // lstat does not follow a symbolic link, so a link at this name counts as no socket and is
    // refused.
    if (::lstat(socketPath.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode))
            throw ListenError(socketPath.string() + " exists and is not a socket");
        if (::unlink(socketPath.c_str()) != 0)
            throw ListenError("cannot remove the stale socket " + socketPath.string() + ": " + errorText(errno));
    } else if (errno != ENOENT) {
        throw ListenError("cannot inspect " + socketPath.string() + ": " + errorText(errno));
    }

    result.socket.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!result.socket.isValid())
        throw ListenError("cannot create a socket: " + errorText(errno));
    if (::bind(result.socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw ListenError("cannot bind " + socketPath.string() + ": " + errorText(errno));
    if (::listen(result.socket.get(), SOMAXCONN) != 0)
        throw ListenError("cannot listen on " + socketPath.string() + ": " + errorText(errno));
    return result;
}

OwnedFd connectToService(const std::filesystem::path& socketPath)
{
    const auto address = addressOf(socketPath);
    OwnedFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isValid())
        return socket;
    int result = 0;
    do {
        result = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        // Closing may overwrite errno, which the caller reads to learn why connecting failed, so
        // it is saved before and restored after.
        socket.reset();
        errno = error;
    }
    return socket;
}

} // namespace platform::ipc
