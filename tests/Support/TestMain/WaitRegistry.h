// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::testing {

// Where a test waits: the file and line that called the wait. A wait takes
// it as its last parameter with the default `WaitSite site = {}`, which the
// compiler fills in where the wait is called (clang 14 with libstdc++ 12
// offers no std::source_location). A helper that waits on its caller's
// behalf takes a site the same way and hands it on.
struct WaitSite {
    // Not explicit: `= {}` must take the caller's place.
    WaitSite(const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : file(file)
        , line(line)
    {
    }
    const char* file;
    int line;
};

// "tests/Tervalin/App/FooTests.cpp": a source file as the compiler was
// handed it (relative to a batch file of the unity build, or absolute),
// without the climbs out of the build folder.
std::string sourcePath(const char* file);
// "tests/Tervalin/App/FooTests.cpp:42".
std::string describeSite(const WaitSite& site);

// The waits of a test program that are in progress, for the watchdog that
// names them when the test runs out of time (TestWatchdog), and the test
// that runs. Every wait of the test support registers itself here while it
// waits (WaitInProgress).
class WaitRegistry {
public:
    using Clock = std::chrono::steady_clock;
    struct Wait {
        std::uint64_t id = 0;
        WaitSite site;
        // What waits: "eventually", "waitForClient(\"XTerm\")", ...
        std::string what;
        std::chrono::milliseconds limit{0};
        Clock::time_point started;
    };
    struct EndedWait {
        Wait wait;
        Clock::time_point ended;
    };

    std::uint64_t begin(WaitSite site, std::string what, std::chrono::milliseconds limit, Clock::time_point now);
    void end(std::uint64_t id, Clock::time_point now);
    // The waits in progress, the earliest first.
    std::vector<Wait> inProgress() const;
    // The wait that ended last, if any did.
    std::optional<EndedWait> lastEnded() const;

    void setRunningTest(std::string name);
    // "Suite.Test" while a test runs, else empty.
    std::string runningTest() const;

    // From now on every wait ends at once without what it waits for: the
    // test's time has run out. The reason goes into the failure each wait in
    // progress then reports.
    void giveUp(std::string reason);
    std::optional<std::string> givenUpBecause() const;

    // What the watchdog prints: the running test, each wait in progress
    // (where, what, its limit, for how long), else the last one that ended.
    std::string describe(Clock::time_point now) const;

private:
    mutable std::mutex mutex_;
    std::uint64_t nextId_ = 1;
    std::vector<Wait> waits_;
    std::optional<EndedWait> lastEnded_;
    std::string runningTest_;
    std::optional<std::string> givenUpBecause_;
};

// The registry of this test program, which every wait of the test support
// and the program's watchdog share.
WaitRegistry& testWaits();

// A wait in progress, registered for as long as the object lives.
//
//     WaitInProgress wait("eventually", limit, site);
//     while (!condition()) {
//         if (wait.givenUp()) return false;
//         ...
//     }
class WaitInProgress {
public:
    WaitInProgress(std::string what, std::chrono::milliseconds limit, WaitSite site,
                   WaitRegistry& registry = testWaits());
    ~WaitInProgress();
    WaitInProgress(const WaitInProgress&) = delete;
    WaitInProgress& operator=(const WaitInProgress&) = delete;

    // Whether the test's time has run out, so that the wait is to end now
    // without what it waits for. The first look that says so fails the
    // running test at the wait's site, naming the wait.
    bool givenUp();

private:
    WaitRegistry& registry_;
    WaitSite site_;
    std::string what_;
    std::chrono::milliseconds limit_;
    WaitRegistry::Clock::time_point started_;
    std::uint64_t id_;
    bool reported_ = false;
};

} // namespace tervalin::testing
