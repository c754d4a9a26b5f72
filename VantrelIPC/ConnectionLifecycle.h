// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::ipc {

// Holds at most one live connection. It is made on demand, held while it
// lives, and forgotten when it ends, so the next demand makes a new one.
// `Connection` needs `bool isClosed() const`.
template <typename Connection>
class ConnectionLifecycle {
public:
    // The live connection, made with `make` when there is none. The lock is
    // held while making it, so concurrent first demands make one connection.
    std::shared_ptr<Connection> connect(const std::function<std::shared_ptr<Connection>()>& make)
    {
        std::shared_ptr<Connection> replaced; // released after the lock
        std::lock_guard lock(mutex_);
        if (current_ && !current_->isClosed())
            return current_;
        replaced = std::move(current_);
        current_ = make();
        return current_;
    }

    // Takes the connection out, if any, for the caller to end.
    std::shared_ptr<Connection> take()
    {
        std::lock_guard lock(mutex_);
        return std::move(current_);
    }

    // Forgets `connection` if it is still the current one; a report about an
    // older connection never removes a newer one.
    void forget(const Connection* connection)
    {
        std::shared_ptr<Connection> forgotten; // released after the lock
        std::lock_guard lock(mutex_);
        if (current_.get() == connection)
            forgotten = std::move(current_);
    }

    std::shared_ptr<Connection> current() const
    {
        std::lock_guard lock(mutex_);
        return current_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Connection> current_;
};

} // namespace vantrel::ipc
