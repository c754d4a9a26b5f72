// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Support/TestMain/TestWatchdog.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace tervalin::testing {

namespace {

using std::chrono::milliseconds;

// Each line goes out whole, with a mark a reader of ctest's log can find.
void printReport(const std::string& heading, const std::string& body)
{
    std::fflush(stdout);
    std::string text = "[ WATCHDOG ] " + heading + "\n";
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);)
        text += "[ WATCHDOG ] " + line + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// Every process's parent, from /proc/<pid>/stat (the field after the
// parenthesised name, which may itself hold spaces and parentheses).
std::multimap<pid_t, pid_t> childrenByParent()
{
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{})
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent)
            children.emplace(parent, pid);
    }
    return children;
}

// Kills everything this program started and what those started in turn,
// as ctest does with a program whose time ran out: the fixture's programs
// are in process groups of their own, which a signal to ours would miss.
// A few rounds, for what was forked meanwhile.
void killDescendants()
{
    for (int round = 0; round < 3; ++round) {
        const auto children = childrenByParent();
        std::vector<pid_t> found;
        std::vector<pid_t> parents{::getpid()};
        while (!parents.empty()) {
            const pid_t parent = parents.back();
            parents.pop_back();
            const auto [first, last] = children.equal_range(parent);
            for (auto child = first; child != last; ++child) {
                found.push_back(child->second);
                parents.push_back(child->second);
            }
        }
        if (found.empty())
            return;
        for (pid_t pid : found)
            ::kill(pid, SIGKILL);
    }
}

std::string secondsText(milliseconds span)
{
    return std::to_string((span.count() + 500) / 1000) + " s";
}

class RunningTestRecorder : public ::testing::EmptyTestEventListener {
public:
    explicit RunningTestRecorder(WaitRegistry& registry)
        : registry_(registry)
    {
    }
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        registry_.setRunningTest(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { registry_.setRunningTest({}); }

private:
    WaitRegistry& registry_;
};

} // namespace

std::optional<milliseconds> testTimeoutFromEnvironment()
{
    const char* value = std::getenv(testTimeoutVariable);
    if (value == nullptr)
        return std::nullopt;
    const std::string_view text(value);
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size() || seconds <= 0)
        return std::nullopt;
    return milliseconds(static_cast<long long>(seconds * 1000));
}

WatchdogTimes WatchdogTimes::forTimeout(milliseconds timeout)
{
    // A sixth of the time, between 2 and 20 s, for the test to fail where it
    // waits and tear down what it started; the last quarter of that for the
    // program to be ended should it not.
    const milliseconds margin = std::clamp(timeout / 6, milliseconds(2000), milliseconds(20000));
    return WatchdogTimes{timeout - margin, timeout - margin / 4};
}

milliseconds processAge()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    timespec now{};
    if (!std::getline(stat, line) || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return milliseconds(0);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return milliseconds(0);
    // The start time is the 22nd field, the 20th after the name, in clock
    // ticks since boot.
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    for (int index = 3; index < 22 && rest >> field; ++index) {
    }
    unsigned long long startTicks = 0;
    if (!(rest >> startTicks))
        return milliseconds(0);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return milliseconds(0);
    const long long started = static_cast<long long>(startTicks * 1000 / static_cast<unsigned long long>(ticksPerSecond));
    const long long current = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return milliseconds(std::max(0LL, current - started));
}

TestWatchdog::TestWatchdog(milliseconds timeout, WaitRegistry& registry)
    : timeout_(timeout)
    , registry_(registry)
{
    const auto times = WatchdogTimes::forTimeout(timeout);
    const auto started = std::chrono::steady_clock::now() - processAge();
    // The thread takes no signal: a test that handles a signal sent to the
    // process (its program's stop requests) must get it on its own threads,
    // which may block it until they wait for it.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous);
    thread_ = std::thread([this, report = started + times.report, end = started + times.end] {
        ::pthread_setname_np(::pthread_self(), "test-watchdog");
        watch(report, end);
    });
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TestWatchdog::~TestWatchdog()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_.notify_all();
    thread_.join();
}

bool TestWatchdog::fired() const
{
    std::lock_guard lock(mutex_);
    return fired_;
}

void TestWatchdog::watch(std::chrono::steady_clock::time_point report, std::chrono::steady_clock::time_point end)
{
    std::unique_lock lock(mutex_);
    if (stopping_.wait_until(lock, report, [this] { return stop_; }))
        return;
    fired_ = true;
    const std::string reason = "the test's time ran out (ctest ends it after " + secondsText(timeout_) + ")";
    printReport("Out of time: the program has run " + secondsText(processAge()) + " of the " +
                    secondsText(timeout_) + " ctest gives it; its waits give up now.",
                registry_.describe(std::chrono::steady_clock::now()));
    registry_.giveUp(reason);
    if (stopping_.wait_until(lock, end, [this] { return stop_; }))
        return;
    printReport("Still running " + secondsText(processAge()) +
                    " after the start: ending it and everything it started.",
                registry_.describe(std::chrono::steady_clock::now()));
    killDescendants();
    std::_Exit(1);
}

TestRunWatch::TestRunWatch()
{
    // gtest owns the listener from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTestRecorder(testWaits()));
    if (const auto timeout = testTimeoutFromEnvironment())
        watchdog_.emplace(*timeout, testWaits());
}

TestRunWatch::~TestRunWatch() = default;

bool TestRunWatch::ranOutOfTime() const { return watchdog_ && watchdog_->fired(); }

} // namespace tervalin::testing
