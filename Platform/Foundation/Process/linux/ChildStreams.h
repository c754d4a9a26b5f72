// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <cstddef>
#include <string>
#include <string_view>

// The runner's ends of a child's pipes, all non-blocking.
namespace platform::child_streams {

// Collects one output stream up to a limit and discards the rest, so the
// child is never stopped by a full pipe.
class OutputCollector {
public:
    OutputCollector(UniqueFd fd, std::size_t limit, std::string& text, bool& truncated)
        : fd_(std::move(fd)), limit_(limit), text_(text), truncated_(truncated)
    {
    }

    int fd() const { return fd_.get(); }
    bool isOpen() const { return fd_.isOpen(); }
    // Reads once; closes at the end of the stream.
    void readAvailable();
    // Reads everything already in the pipe (the child has ended, so nothing
    // more of its own arrives) and closes.
    void drain();

private:
    // False once nothing more is available right now.
    bool readChunk();

    UniqueFd fd_;
    std::size_t limit_;
    std::string& text_;
    bool& truncated_;
};

// Feeds a child's standard input, then closes it so the child sees the end.
class InputFeeder {
public:
    InputFeeder(UniqueFd fd, std::string_view data) : fd_(std::move(fd)), remaining_(data)
    {
        if (remaining_.empty())
            fd_.reset();
    }

    int fd() const { return fd_.get(); }
    bool isOpen() const { return fd_.isOpen(); }
    // Writes what the pipe takes now. A child that closed its input early
    // ends the feeding without harming the runner (no SIGPIPE).
    void writeAvailable();
    void close() { fd_.reset(); }

private:
    UniqueFd fd_;
    std::string_view remaining_;
};

} // namespace platform::child_streams
