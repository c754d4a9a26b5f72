// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::ipc {

// A service could not be offered: its socket or lock cannot be made, or
// another live listener already holds the name.
class ListenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one case of ListenError that is no failure: another live listener
// holds the name, and whoever wanted to listen may talk to it instead.
class ServiceInUseError : public ListenError {
public:
    using ListenError::ListenError;
};

// The socket of a named service: "<directory>/<service name>". Throws
// std::invalid_argument for a name that is empty, contains '/', starts with
// '.', or makes a path too long for a Unix socket address.
std::filesystem::path serviceSocketPath(const std::filesystem::path& directory, std::string_view serviceName);

// An owned file descriptor, closed on destruction.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    OwnedFd(OwnedFd&& other) noexcept : fd_(other.release()) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { reset(); }

    int get() const { return fd_; }
    bool isValid() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// The listening end of a service. Exactly one listener may hold a name: a
// lock file beside the socket ("<socket>.lock", held with flock for the
// listener's life) decides, so a socket file left by a listener that died is
// recognised as stale and replaced, while a live listener's socket is never
// taken over.
struct ListeningSocket {
    OwnedFd socket;
    OwnedFd lock;
};

// Throws ListenError (ServiceInUseError when a live listener holds the name).
ListeningSocket listenOnService(const std::filesystem::path& socketPath);

// Connects to a service; returns an invalid descriptor and sets errno when
// nobody listens there.
OwnedFd connectToService(const std::filesystem::path& socketPath);

} // namespace platform::ipc
