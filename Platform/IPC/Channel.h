// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/Message.h"
#include "Platform/IPC/ServiceSocket.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace platform::ipc {

// One connected socket carrying frames in both directions, with a thread of
// its own that reads, decodes and hands each message to `onMessage`, in
// order, and writes what could not be sent at once. Messages of one channel
// are therefore handled one after another; different channels run side by
// side.
//
// Anything wrong with the byte stream (a malformed, oversized or truncated
// frame) or a message that `onMessage` refuses closes this channel, and only
// this one. `onClosed` is called exactly once, on the channel's thread, with
// the cause and a readable reason.
class Channel : public std::enable_shared_from_this<Channel> {
public:
    enum class CloseCause {
        peerHungUp,    // the other end closed between frames
        closedLocally, // close() was called
        failed,        // a bad frame, a refused message or a socket error
    };

    struct Callbacks {
        // Returns an empty text, or why the message breaks the protocol.
        std::function<std::string(Channel&, Message&&)> onMessage;
        std::function<void(Channel&, CloseCause, const std::string& reason)> onClosed;
    };

    // Takes ownership of a connected stream socket and starts the thread.
    static std::shared_ptr<Channel> start(OwnedFd socket, Callbacks callbacks);

    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Queues a framed message without blocking. Returns false when the
    // channel is closed, or closes it and returns false when the peer has
    // left too much unread; throws FrameError when the message cannot be
    // framed.
    bool send(const Message& message);

    // Closes the channel; output not yet written is dropped. Idempotent.
    void close();
    bool isClosed() const { return closing_.load(std::memory_order_acquire); }

    // Blocks until the channel's thread has called onClosed. Returns at once
    // when called on that thread.
    void waitUntilFinished();

    bool isChannelThread() const { return std::this_thread::get_id() == threadID_.load(); }

private:
    struct PrivateTag {};

public:
    Channel(PrivateTag, OwnedFd socket, OwnedFd wake, Callbacks callbacks);

private:
    void run();
    std::pair<CloseCause, std::string> localClosure();
    std::string readAvailable(bool& peerClosed);
    bool flushOutput();
    void wake();

    OwnedFd socket_;
    OwnedFd wake_;
    Callbacks callbacks_;
    std::string input_;

    std::mutex outputMutex_;
    std::string output_;
    bool overflowed_ = false; // guarded by outputMutex_

    std::atomic<bool> closing_{false};
    std::atomic<std::thread::id> threadID_{};
    std::thread thread_;

    std::mutex finishedMutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
};

} // namespace platform::ipc
