// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Pieces of one long text handed from the thread that makes them to the
// thread that uses them, so that both work at once: the maker waits while
// `capacity` pieces wait to be taken, the user while none does. Either side
// may end early: the maker by closing, the user by stopping.
class PiecePipe {
public:
    explicit PiecePipe(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

    // The maker's side. False once the user has stopped: the piece is
    // dropped and the maker should stop too.
    bool put(std::string piece);
    // No more pieces come; take() answers nothing once those left are taken.
    void close();

    // The user's side: the next piece, in the order put; nothing once the
    // maker has closed and every piece is taken, or after stop().
    std::optional<std::string> take();
    // No more pieces are wanted: put() answers false from now on.
    void stop();

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    bool closed_ = false;
    bool stopped_ = false;
};

inline bool PiecePipe::put(std::string piece)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopped_ || pieces_.size() < capacity_; });
    if (stopped_)
        return false;
    pieces_.push_back(std::move(piece));
    changed_.notify_all();
    return true;
}

inline void PiecePipe::close()
{
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

inline std::optional<std::string> PiecePipe::take()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopped_ || closed_ || !pieces_.empty(); });
    if (stopped_ || pieces_.empty())
        return std::nullopt;
    std::string piece = std::move(pieces_.front());
    pieces_.pop_front();
    changed_.notify_all();
    return piece;
}

inline void PiecePipe::stop()
{
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    pieces_.clear();
    changed_.notify_all();
}

} // namespace platform
