// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/TestMain/WaitRegistry.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tervalin::testing {

// The variable that hands a test program ctest's TIMEOUT of its entry, in
// seconds (cmake/TervalinTesting.cmake sets both from one number).
inline constexpr const char* testTimeoutVariable = "TERVALIN_TEST_TIMEOUT";

// ctest's TIMEOUT of the running entry, when the variable gives one.
std::optional<std::chrono::milliseconds> testTimeoutFromEnvironment();

// When the watchdog of a program that ctest gives `timeout` acts, counted
// from the program's start: at `report` it prints the running test and every
// wait in progress and has the waits give up, so that the test fails where it
// waits and ends as a failing test ends, its fixture tearing down what it
// started; at `end`, should the program still run (a hang outside any wait
// that gives up), it ends the program and everything it started. Both come
// before ctest's own timeout, which would end the program with a bare
// "Timeout".
struct WatchdogTimes {
    std::chrono::milliseconds report;
    std::chrono::milliseconds end;
    static WatchdogTimes forTimeout(std::chrono::milliseconds timeout);
};

// How long ago this process started, as ctest's clock for its entry counts
// (the loader and the sanitizers' start before main() included).
std::chrono::milliseconds processAge();

// Watches one run of a test program (see WatchdogTimes). A program's time
// is its test's when ctest runs one test per program (the end-to-end
// entries), its tests' together when it runs them all (a unit program).
class TestWatchdog {
public:
    TestWatchdog(std::chrono::milliseconds timeout, WaitRegistry& registry);
    ~TestWatchdog();
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

    // Whether the test ran out of time: the program fails, whatever its
    // tests said afterwards.
    bool fired() const;

private:
    void watch(std::chrono::steady_clock::time_point report, std::chrono::steady_clock::time_point end);

    std::chrono::milliseconds timeout_;
    WaitRegistry& registry_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// What runAllTests() keeps for the length of the run: the running test's
// name in the registry, and the watchdog when ctest gave a timeout.
class TestRunWatch {
public:
    TestRunWatch();
    ~TestRunWatch();
    TestRunWatch(const TestRunWatch&) = delete;
    TestRunWatch& operator=(const TestRunWatch&) = delete;

    bool ranOutOfTime() const;

private:
    std::optional<TestWatchdog> watchdog_;
};

} // namespace tervalin::testing
