// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Ending/ProcessEnding.h"

#include "Platform/Foundation/Ending/StopRequests.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Scheduler/ThreadName.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <linux/close_range.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Ends the process in order when a stop signal arrives, and by force when the ending takes too
// long. A thread of its own polls two descriptors: a signalfd that delivers the stop signals and
// an eventfd through which other threads wake it. A signal leads to the stop callback, a log line
// or an immediate exit, as StopRequests decides; beginTeardown() sets a deadline that the same
// thread enforces. The stop signals must be blocked in the program's threads, or they take their
// usual effect instead of reaching the signalfd. This flag is process-wide and outlasts any single
// watch.
std::atomic<bool> aStopSignalCame{false};

std::string signalName(int number)
{
    switch (number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(number);
    }
}

// Must wrap the system call directly, so that errno still belongs to it.
int descriptorOrThrow(int descriptor, const char* what)
{
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), what);
    return descriptor;
}

} // namespace

struct ProcessEnding::Watch {
    Watch(const sigset_t& stopSignals, std::function<void()> stopRequest, const Logger& logger)
        : stop(std::move(stopRequest)), log(logger),
          signalDescriptor(descriptorOrThrow(signalfd(-1, &stopSignals, SFD_CLOEXEC), "signalfd")),
          wake(descriptorOrThrow(eventfd(0, EFD_CLOEXEC), "eventfd"))
    {
    }
    ~Watch()
    {
        close(signalDescriptor);
        close(wake);
    }

    // Adds one to the eventfd's counter, which makes poll() return. Nudges add up until read: two
    // before the thread wakes are cleared by one read.
    void nudge() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wake, &one, sizeof one);
    }

    // How long poll() may wait: until the teardown's deadline, or for ever.
    int pollTimeout()
    {
        std::lock_guard lock(mutex);
        if (!deadline)
            return -1;
        // Rounded up so the thread does not wake just short of the deadline and spin: 0.4 ms left
        // waits 1 ms. A passed deadline is clamped to 0, since a negative timeout would mean
        // waiting for ever. With 90 s left it waits 60 s, finds nothing overdue and waits again
        // for the rest.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
    }

    void run()
    {
        nameCurrentThread("ending");
        for (;;) {
            // Built anew on each pass with revents at zero, so after an interrupted poll() neither
            // descriptor is taken as ready.
            pollfd descriptors[2] = {{signalDescriptor, POLLIN, 0}, {wake, POLLIN, 0}};
            const int ready = poll(descriptors, 2, pollTimeout());
            if (ready < 0 && errno != EINTR)
                return;
            // Looked at before the signals: once `leaving` is set, a signal that arrived at the
            // same moment is no longer acted on. The read resets the counter; without it poll()
            // would return at once from then on.
            if (descriptors[1].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto read = ::read(wake, &count, sizeof count);
                std::lock_guard lock(mutex);
                if (leaving)
                    return;
            }
            if (descriptors[0].revents & POLLIN) {
                signalfd_siginfo received{};
                if (::read(signalDescriptor, &received, sizeof received) == sizeof received)
                    take(static_cast<int>(received.ssi_signo));
            }
            checkDeadline();
        }
    }

    void take(int number)
    {
        StopRequests::Verdict verdict{};
        {
            // The lock is released before the callback runs, because that may call
            // beginTeardown(), which takes the same mutex.
            std::lock_guard lock(mutex);
            verdict = requests.take(number);
        }
        // Both records are set before stop(), so whatever it sets going can already see that a
        // signal was the cause.
        signalCame->store(true);
        aStopSignalCame.store(true);
        switch (verdict) {
        case StopRequests::Verdict::stop:
            log.notice(signalName(number) + " received; ending");
            // Runs on the watching thread: until it returns, no further signal is read and no
            // deadline is checked, so it should just start the ending.
            stop();
            return;
        case StopRequests::Verdict::goOn:
            log.notice(signalName(number) + " received while ending; the ending goes on in order");
            return;
        case StopRequests::Verdict::endAtOnce:
            log.error(signalName(number) + " received again while ending; ending at once");
            endNow(EXIT_FAILURE);
        }
    }

    void checkDeadline()
    {
        // Copied under the lock and used after it, so the callback runs without the mutex held.
        std::optional<Duration> overdue;
        std::function<void()> lost;
        {
            std::lock_guard lock(mutex);
            if (deadline && Clock::now() >= *deadline) {
                overdue = given;
                lost = cutShort;
            }
        }
        if (!overdue)
            return;
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(*overdue).count();
        log.error("Ending took longer than " + std::to_string(milliseconds) + " ms; ending at once");
        if (lost)
            lost();
        endNow(EXIT_FAILURE);
    }

    const std::function<void()> stop;
    // Held by reference: the logger must outlive the watch.
    const Logger& log;
    const int signalDescriptor;
    const int wake;
    // Guards requests, leaving, deadline, given and cutShort, which the watching thread shares
    // with callers of ProcessEnding.
    std::mutex mutex;
    StopRequests requests;
    // Shared, so a holder of stopSignalRecord() can still read it after the watch is gone.
    const std::shared_ptr<std::atomic<bool>> signalCame = std::make_shared<std::atomic<bool>>(false);
    bool leaving = false;
    // Empty until beginTeardown(); until then poll() waits without limit.
    std::optional<Clock::time_point> deadline;
    Duration given{};
    std::function<void()> cutShort;
    std::thread thread;
};

ProcessEnding::ProcessEnding(const sigset_t& stopSignals, std::function<void()> stop, const Logger& log)
    : watch_(std::make_unique<Watch>(stopSignals, std::move(stop), log))
{
    // Started after the Watch is fully built, since run() uses its descriptors at once. The bare
    // pointer stays valid because the destructor joins the thread before watch_ is freed.
    watch_->thread = std::thread([watch = watch_.get()] { watch->run(); });
}

// Flag, nudge, join, in that order: the thread may be waiting without limit and looks at the flag
// when woken. This also lifts a teardown's deadline. It must not run on the watching thread, as
// from within stop, because a thread cannot join itself.
ProcessEnding::~ProcessEnding()
{
    {
        std::lock_guard lock(watch_->mutex);
        watch_->leaving = true;
    }
    watch_->nudge();
    watch_->thread.join();
}

void ProcessEnding::beginTeardown(Duration limit, std::function<void()> cutShort)
{
    {
        std::lock_guard lock(watch_->mutex);
        watch_->requests.teardownBegun();
        watch_->given = limit;
        watch_->cutShort = std::move(cutShort);
        watch_->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    }
    // The thread may be in a poll() begun without a deadline; waking it makes it work out a new
    // timeout.
    watch_->nudge();
}

std::shared_ptr<const std::atomic<bool>> ProcessEnding::stopSignalRecord() const { return watch_->signalCame; }

bool ProcessEnding::stopSignalCame() { return aStopSignalCame.load(); }

void ProcessEnding::endNow(int status) noexcept
{
    // _Exit runs no destructors or atexit handlers, so pending log output has to be flushed here.
    LogRouter::flushStderr(std::chrono::seconds(1));
    std::_Exit(status);
}

ProcessEnding::NotContinued ProcessEnding::continueAs(const sigset_t& stopSignals, const std::filesystem::path& program,
                                                      const std::vector<std::string>& arguments)
{
    // The pointers lead into `arguments`, which must stay unchanged until execv(). The list ends
    // with the null pointer execv() requires.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    LogRouter::flushStderr(std::chrono::seconds(1));
    // Whatever a library left open without closing it on exec (a lock, a
    // connection) would outlive this program in the next.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // Blocked, a stop signal can only wait: none is taken, or lost, between
    // the look and the start.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    sigset_t waiting;
    sigemptyset(&waiting);
    sigpending(&waiting);
    // Reports the lowest number waiting: with SIGINT (2) and SIGTERM (15) both pending it returns
    // 2. The signal is not consumed, and the signals stay blocked in this thread after the return.
    for (int number = 1; number < NSIG; ++number) {
        if (sigismember(&stopSignals, number) == 1 && sigismember(&waiting, number) == 1)
            return {.stopSignal = number};
    }
    ::execv(program.c_str(), argv.data());
    // Reached when execv() failed, as a successful call does not return. The descriptors were
    // marked and not closed, so the program can still use them here.
    return {.error = errno};
}

} // namespace platform
