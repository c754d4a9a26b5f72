// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/WorkInbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {

namespace {

int makeEventDescriptor()
{
    const int descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd for the work inbox");
    return descriptor;
}

} // namespace

WorkInbox::WorkInbox() : wakeDescriptor_(makeEventDescriptor()) {}

WorkInbox::~WorkInbox() { ::close(wakeDescriptor_); }

bool WorkInbox::put(std::function<void()> work)
{
    bool wake = false;
    {
        std::unique_lock lock(mutex_);
        if (!open_) {
            lock.unlock();
            // What the work holds may put work of its own on the way out.
            work = nullptr;
            return false;
        }
        work_.push_back(std::move(work));
        wake = !wakeWritten_;
        wakeWritten_ = true;
    }
    if (wake) {
        // Only a counter at its maximum could refuse this, and the consumer
        // clears it with every take.
        const std::uint64_t one = 1;
        while (::write(wakeDescriptor_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    return true;
}

std::deque<std::function<void()>> WorkInbox::takeAll()
{
    // Cleared before the lock is taken: a put that comes after the lock
    // writes a wake-up of its own, which must survive until the next take.
    std::uint64_t count = 0;
    while (::read(wakeDescriptor_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::deque<std::function<void()>> taken;
    std::lock_guard lock(mutex_);
    wakeWritten_ = false;
    if (open_)
        taken.swap(work_);
    return taken;
}

bool WorkInbox::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

std::deque<std::function<void()>> WorkInbox::close()
{
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    open_ = false;
    dropped.swap(work_);
    return dropped;
}

} // namespace platform
