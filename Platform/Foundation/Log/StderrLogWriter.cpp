// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/StderrLogWriter.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

void writeAll(const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t result = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return; // stderr is closed or broken: nothing better to do with the line
        written += static_cast<std::size_t>(result);
    }
}

} // namespace

StderrLogWriter::StderrLogWriter(std::size_t capacity) : capacity_(capacity) {}

void StderrLogWriter::enqueue(std::string line) noexcept
{
    try {
        std::lock_guard lock(mutex_);
        if (pending_.size() >= capacity_) {
            ++dropped_;
            return;
        }
        pending_.push_back(std::move(line));
        startThreadLocked();
    } catch (...) {
        // No memory or no thread: the line is lost, the caller goes on.
        return;
    }
    wake_.notify_one();
}

bool StderrLogWriter::flush(Duration timeout) noexcept
{
    try {
        std::unique_lock lock(mutex_);
        if (!threadStarted_)
            return pending_.empty();
        return drained_.wait_for(lock, timeout, [this] { return pending_.empty() && dropped_ == 0 && !writing_; });
    } catch (...) {
        return false;
    }
}

void StderrLogWriter::startThreadLocked()
{
    if (threadStarted_)
        return;
    std::thread([this] { run(); }).detach();
    threadStarted_ = true;
}

void StderrLogWriter::run()
{
    // A reader that went away must not kill the process: with SIGPIPE blocked
    // on this thread the write just fails with EPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    pthread_setname_np(pthread_self(), "tervalin-log");

    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !pending_.empty() || dropped_ != 0; });
        std::string batch;
        while (!pending_.empty()) {
            batch += pending_.front();
            batch += '\n';
            pending_.pop_front();
        }
        if (dropped_ != 0) {
            batch += std::to_string(dropped_) + " log lines dropped: standard error could not keep up\n";
            dropped_ = 0;
        }
        writing_ = true;
        lock.unlock();
        writeAll(batch);
        lock.lock();
        writing_ = false;
        if (pending_.empty() && dropped_ == 0)
            drained_.notify_all();
    }
}

} // namespace platform

