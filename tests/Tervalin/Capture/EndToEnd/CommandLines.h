// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The capture test clients take their commands one a line, from a FIFO the
// test writes to or from standard input.

#include <QObject>
#include <QSocketNotifier>

#include <cstddef>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tervalin::testing {

// Opened read-write so that the FIFO never reports its end, whichever
// writers come and go. -1 when it cannot be opened.
inline int openCommandFifo(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }

// Hands each whole line read from `fd` to `command`, on the Qt event loop;
// `ended` runs when the file reports its end or cannot be read.
class CommandLines {
public:
    CommandLines(int fd, std::function<void(const std::string&)> command, std::function<void()> ended = {})
        : notifier_(fd, QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated,
                         [this, fd, command = std::move(command), ended = std::move(ended)] {
                             char buffer[512];
                             const auto got = ::read(fd, buffer, sizeof buffer);
                             if (got <= 0) {
                                 if (ended)
                                     ended();
                                 return;
                             }
                             pending_.append(buffer, static_cast<std::size_t>(got));
                             for (auto end = pending_.find('\n'); end != std::string::npos;
                                  end = pending_.find('\n')) {
                                 const std::string line = pending_.substr(0, end);
                                 pending_.erase(0, end + 1);
                                 command(line);
                             }
                         });
    }

private:
    QSocketNotifier notifier_;
    std::string pending_;
};

} // namespace tervalin::testing
