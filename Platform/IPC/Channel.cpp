// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/Channel.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/IPC/FrameCodec.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::ipc {

namespace {

// Runs one socket with a thread that polls it together with an eventfd. send() writes directly
// when nothing is queued and otherwise leaves the rest in output_ for the thread, while run()
// reads into input_, decodes frames and calls onMessage. closing_ is the shared signal to stop:
// whoever sets it also wakes the thread, which alone reports the end through onClosed.
// outputMutex_ guards output_ and overflowed_; input_ belongs to the thread.
constexpr std::size_t readChunkSize = 64 * 1024;

// A peer that stops reading while answers pile up for it is dropped rather
// than allowed to grow this process without bound; two of the largest
// frames may wait.
constexpr std::size_t maximumPendingOutput = 2 * (frameHeaderSize + maximumFrameBodySize);

} // namespace

std::shared_ptr<Channel> Channel::start(OwnedFd socket, Callbacks callbacks)
{
    OwnedFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.isValid())
        throw std::system_error(errno, std::generic_category(), "cannot create the channel's wake-up descriptor");
    // make_shared needs a public constructor; PrivateTag keeps others from using it.
    auto channel = std::make_shared<Channel>(PrivateTag{}, std::move(socket), std::move(wake), std::move(callbacks));
    // The thread keeps the channel alive until it has finished, so callbacks
    // may drop every other reference to it.
    channel->thread_ = std::thread([self = channel]() mutable {
        nameCurrentThread("ipc-channel");
        self->run();
        // If this is the last reference, the destructor runs here, on the channel's own thread.
        self.reset();
    });
    return channel;
}

Channel::Channel(PrivateTag, OwnedFd socket, OwnedFd wake, Callbacks callbacks)
    : socket_(std::move(socket)), wake_(std::move(wake)), callbacks_(std::move(callbacks))
{
}

Channel::~Channel()
{
    // A thread cannot join itself, so it is detached in that case. Elsewhere the join is short,
    // because the thread gives up its reference only after run() has returned.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

bool Channel::send(const Message& message)
{
    // Framed before the lock is taken, so a FrameError leaves the channel as it was.
    const std::string frame = encodeFrame(message);
    std::lock_guard lock(outputMutex_);
    if (isClosed())
        return false;
    std::size_t sent = 0;
    // With output already queued, a direct write would put this frame ahead of older bytes.
    if (output_.empty()) {
        const auto result = ::send(socket_.get(), frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (result >= 0)
            sent = static_cast<std::size_t>(result);
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            // The connection is broken; the channel's thread sees it too and
            // closes, failing whatever waits on it.
            wake();
            return true;
        }
        if (sent == frame.size())
            return true;
    }
    // Only the unsent part counts: of a 100-byte frame with 40 bytes sent, 60 are added to the
    // queue.
    if (output_.size() + (frame.size() - sent) > maximumPendingOutput) {
        closing_.store(true, std::memory_order_release);
        // localClosure() takes the same mutex, so the thread cannot see closing_ from here without
        // also seeing this flag, and reports a failure rather than a local close.
        overflowed_ = true;
        ::shutdown(socket_.get(), SHUT_RDWR);
        wake();
        return false;
    }
    output_.append(frame, sent);
    wake();
    return true;
}

void Channel::close()
{
    // Only the first caller goes on. onClosed comes later, on the channel's thread;
    // waitUntilFinished() waits for it.
    if (closing_.exchange(true, std::memory_order_acq_rel))
        return;
    ::shutdown(socket_.get(), SHUT_RDWR);
    wake();
}

void Channel::waitUntilFinished()
{
    // A callback waiting here would wait for its own thread to end.
    if (isChannelThread())
        return;
    std::unique_lock lock(finishedMutex_);
    finishedChanged_.wait(lock, [this] { return finished_; });
}

void Channel::wake()
{
    const std::uint64_t one = 1;
    // Writes add up in the eventfd's counter, so several wakes before a read become one. A write
    // can be refused for a full counter, but then the descriptor is readable already.
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

bool Channel::flushOutput()
{
    std::lock_guard lock(outputMutex_);
    while (!output_.empty()) {
        const auto result = ::send(socket_.get(), output_.data(), output_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            // A full socket is no failure: the rest stays queued and run() polls for room again.
            // On false, errno tells run() the cause.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        output_.erase(0, static_cast<std::size_t>(result));
    }
    return true;
}

std::string Channel::readAvailable(bool& peerClosed)
{
    char chunk[readChunkSize];
    for (;;) {
        const auto result = ::recv(socket_.get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (result > 0) {
            input_.append(chunk, static_cast<std::size_t>(result));
            // One chunk at a time is enough, because poll() reports the socket again while bytes
            // remain.
            return {};
        }
        if (result == 0) {
            peerClosed = true;
            return {};
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return {};
        if (errno == ECONNRESET) {
            // A reset is treated like an orderly end; run() then judges by what is left in input_.
            peerClosed = true;
            return {};
        }
        return std::string("receive failed: ") + std::strerror(errno);
    }
}

std::pair<Channel::CloseCause, std::string> Channel::localClosure()
{
    std::lock_guard lock(outputMutex_);
    if (overflowed_)
        return {CloseCause::failed, "the peer left too many answers unread"};
    return {CloseCause::closedLocally, "closed locally"};
}

void Channel::run()
{
    threadID_.store(std::this_thread::get_id());
    std::string reason;
    // The error paths below set only a reason and rely on this cause. An empty reason means carry
    // on.
    CloseCause cause = CloseCause::failed;
    while (reason.empty()) {
        bool outputPending = false;
        {
            std::lock_guard lock(outputMutex_);
            // POLLOUT is asked for only with output waiting, since an idle socket is nearly always
            // writable and poll() would spin. Output queued after this look is not missed: send()
            // wakes the poll and the next pass sees it.
            outputPending = !output_.empty();
        }
        pollfd entries[2] = {
            {socket_.get(), static_cast<short>(POLLIN | (outputPending ? POLLOUT : 0)), 0},
            {wake_.get(), POLLIN, 0},
        };
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            reason = std::string("poll failed: ") + std::strerror(errno);
            break;
        }
        if (isClosed()) {
            std::tie(cause, reason) = localClosure();
            break;
        }
        if (entries[1].revents != 0) {
            std::uint64_t count = 0;
            // Resets the counter to zero; otherwise poll() would return at once from then on.
            [[maybe_unused]] const auto drained = ::read(wake_.get(), &count, sizeof count);
        }
        if ((entries[0].revents & POLLOUT) != 0 && !flushOutput()) {
            reason = std::string("send failed: ") + std::strerror(errno);
            break;
        }
        if ((entries[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;

        bool peerClosed = false;
        reason = readAvailable(peerClosed);
        std::size_t offset = 0;
        // onMessage may close the channel, and frames behind that message are then not delivered.
        // With 250 bytes of 100-byte frames, two are handled, offset ends at 200 and 50 bytes stay
        // for the next read.
        while (reason.empty() && !isClosed()) {
            auto decoded = decodeFrame(std::string_view(input_).substr(offset));
            if (decoded.status == FrameDecodeResult::Status::incomplete)
                break;
            if (decoded.status == FrameDecodeResult::Status::malformed) {
                reason = "malformed frame: " + decoded.problem;
                break;
            }
            offset += decoded.consumed;
            reason = callbacks_.onMessage(*this, std::move(decoded.message));
        }
        input_.erase(0, offset);
        if (reason.empty() && isClosed())
            std::tie(cause, reason) = localClosure();
        if (reason.empty() && peerClosed) {
            // Whole frames are gone from input_ by now, so leftover bytes mean the stream broke
            // off inside one.
            cause = input_.empty() ? CloseCause::peerHungUp : CloseCause::failed;
            reason = input_.empty() ? "peer closed the connection" : "connection ended inside a frame";
        }
    }

    // Set before onClosed, so that a send() from that callback returns false.
    closing_.store(true, std::memory_order_release);
    ::shutdown(socket_.get(), SHUT_RDWR);
    callbacks_.onClosed(*this, cause, reason);
    {
        std::lock_guard lock(finishedMutex_);
        // Set under the mutex, so a waiter cannot miss the notification between its test and its
        // sleep.
        finished_ = true;
    }
    finishedChanged_.notify_all();
}

} // namespace platform::ipc
