// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/MainThreadWatching.h"

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Scheduler/linux/ThreadRunQueueClock.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

void appendLine(const std::string& file, const std::string& line)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // One write, so lines of several programs never interleave.
    const std::string text = line + "\n";
    while (::write(fd, text.data(), text.size()) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

// The file the end-to-end tests collect every program's stalls in; a
// release build writes no file an environment variable names.
std::string stallFile()
{
#ifdef TERVALIN_TEST_HOOKS
    const char* configured = std::getenv(std::string(mainThreadStallFileVariable).c_str());
    return configured != nullptr ? configured : "";
#else
    return {};
#endif
}

// The limit over which a piece of work is reported: the watch's own, or in
// a test build a lower one a measurement asks for.
Duration reportLimit()
{
#ifdef TERVALIN_TEST_HOOKS
    const char* configured = std::getenv(std::string(mainThreadReportMillisecondsVariable).c_str());
    long long milliseconds = 0;
    if (configured != nullptr
        && std::from_chars(configured, configured + std::strlen(configured), milliseconds).ec == std::errc()
        && milliseconds >= 0)
        return std::min<Duration>(std::chrono::milliseconds(milliseconds), MainThreadWatch::defaultReportLimit);
#endif
    return MainThreadWatch::defaultReportLimit;
}

} // namespace

MainThreadWatch& watchMainThread(const Logger& logger, MainThreadWatch::EventNames eventNames)
{
    auto clock = std::make_shared<const ThreadRunQueueClock>();
    const std::string file = stallFile();
    auto watch = std::make_shared<MainThreadWatch>(
        [clock](bool withWait) { return clock->read(withWait); },
        [&logger, file](const MainThreadStall& stall) {
            const std::string line = formatStall(stall);
            if (stall.stalled > MainThreadWatch::defaultReportLimit)
                logger.error(line);
            if (!file.empty())
                appendLine(file, logger.subsystem() + ": " + line);
        },
        std::move(eventNames), reportLimit());
    MainThreadWatch& installed = *watch;
    MainThreadWatch::install(std::move(watch));
    if (!clock->knowsRunQueueWait())
        logger.notice("The kernel keeps no run-queue times for this thread: a stall counts in full, even where the "
                      "machine did not schedule us");
    return installed;
}

} // namespace platform
