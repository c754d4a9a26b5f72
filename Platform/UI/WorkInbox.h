// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace platform {

// Work that any thread hands to one consuming thread: a FIFO under a mutex
// and a Linux eventfd that is readable while work waits, so the consumer's
// event loop can watch the descriptor and take the work when it wakes. The
// hand-over goes through the mutex alone, never through the event loop's own
// machinery. Every member may be called from any thread.
class WorkInbox {
public:
    // Throws std::system_error when the eventfd cannot be made.
    WorkInbox();
    ~WorkInbox();
    WorkInbox(const WorkInbox&) = delete;
    WorkInbox& operator=(const WorkInbox&) = delete;

    // Readable while work waits; stays open as long as the inbox.
    int wakeDescriptor() const { return wakeDescriptor_; }

    // Appends the work and wakes the consumer. Once closed it refuses the
    // work, destroys it (outside the lock) and returns false.
    bool put(std::function<void()> work);
    // Everything waiting, in the order it was put, and the wake-up cleared;
    // nothing once closed.
    std::deque<std::function<void()>> takeAll();
    bool isOpen() const;
    // Refuses all further work and hands back what was waiting, for the
    // caller to destroy outside the lock.
    std::deque<std::function<void()>> close();

private:
    const int wakeDescriptor_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> work_;
    bool open_ = true;
    // A wake-up has been written and not yet taken, so a further put need
    // not write another.
    bool wakeWritten_ = false;
};

} // namespace platform
