// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Process/linux/ChildStreams.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <pthread.h>
#include <unistd.h>

namespace platform::child_streams {
namespace {

constexpr std::size_t chunkSize = 1 << 16;
// A pipe holds at most 1 MiB by default limits; draining stops after this
// much in case something the child left behind keeps writing.
constexpr int drainChunks = 64;

// write() that turns a closed reader into EPIPE without raising SIGPIPE in
// the process: the signal is blocked on this thread for the call and a
// SIGPIPE it caused is taken away before unblocking.
ssize_t writeWithoutSigpipe(int fd, const char* data, std::size_t size)
{
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !alreadyPending) {
        const timespec immediately{};
        while (sigtimedwait(&pipeOnly, nullptr, &immediately) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

} // namespace

bool OutputCollector::readChunk()
{
    char buffer[chunkSize];
    const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
    if (got < 0) {
        if (errno == EINTR)
            return true;
        if (errno != EAGAIN)
            fd_.reset();
        return false;
    }
    if (got == 0) {
        fd_.reset();
        return false;
    }
    const auto size = static_cast<std::size_t>(got);
    const std::size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
    text_.append(buffer, std::min(size, room));
    if (size > room)
        truncated_ = true;
    return true;
}

void OutputCollector::readAvailable()
{
    if (fd_.isOpen())
        readChunk();
}

void OutputCollector::drain()
{
    for (int chunk = 0; chunk < drainChunks && fd_.isOpen() && readChunk(); ++chunk) {
    }
    fd_.reset();
}

void InputFeeder::writeAvailable()
{
    if (!fd_.isOpen())
        return;
    const ssize_t written = writeWithoutSigpipe(fd_.get(), remaining_.data(), std::min(remaining_.size(), chunkSize));
    if (written < 0) {
        if (errno != EAGAIN && errno != EINTR)
            fd_.reset();
        return;
    }
    remaining_.remove_prefix(static_cast<std::size_t>(written));
    if (remaining_.empty())
        fd_.reset();
}

} // namespace platform::child_streams
