// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/Support/TestMain/RegisteredWaits.h"
#include "tests/Support/TestMain/TestWatchdog.h"
#include "tests/Support/TestMain/WaitRegistry.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace tervalin::testing {
namespace {

using namespace std::chrono_literals;
using Clock = WaitRegistry::Clock;

// Checks the wait bookkeeping, the real wait functions and the watchdog's timing. The registry
// tests pass in instants counted from one start, so they can compare exact texts without sleeping.
// Each test that needs a registry makes its own instead of using testWaits(), so giving up here
// does not end waits registered there. The helper below returns its defaulted argument, which
// shows whose line the default picks up.
WaitSite siteOfCall(WaitSite site = {}) { return site; }

TEST(WaitSite, IsWhereTheWaitIsCalled)
{
    // The call must stay on the very next line, or the expected number is off.
    const int line = __LINE__ + 1;
    const WaitSite site = siteOfCall();
    EXPECT_EQ(site.line, line);
    // Only the end is compared, because an absolute path keeps whatever folders precede the source
    // tree.
    EXPECT_TRUE(sourcePath(site.file).ends_with("tests/Support/TestMain/WaitRegistryTests.cpp")) << site.file;
}

TEST(WaitSite, NamesTheFileInTheSourceTree)
{
    struct Case {
        const char* file;
        const char* path;
    };
    // In the second case "batches/Foo" cancels two of the four climbs after it, which leaves four
    // leading ".." to drop. The last path is absolute, so normalising alone shortens it: four
    // climbs remove Foo, batches, default and build.
    const Case cases[] = {
        {"../../../../tests/Tervalin/App/FooTests.cpp", "tests/Tervalin/App/FooTests.cpp"},
        {"../../batches/Foo/../../../../tests/Support/X11Session/X11Session.cpp",
         "tests/Support/X11Session/X11Session.cpp"},
        {"tests/Bar.cpp", "tests/Bar.cpp"},
        {"/src/build/default/batches/Foo/../../../../tests/Baz.cpp", "/src/tests/Baz.cpp"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(sourcePath(each.file), each.path) << each.file;
    EXPECT_EQ(describeSite(WaitSite("../tests/Foo.cpp", 42)), "tests/Foo.cpp:42");
}

TEST(WaitRegistry, ListsTheWaitsInProgressEarliestFirst)
{
    WaitRegistry registry;
    const auto start = Clock::now();
    const auto outer = registry.begin(WaitSite("tests/Outer.cpp", 10), "waitForClient(\"XTerm\")", 30s, start);
    // Begins 5 s after the outer wait, so at start + 12 s it has waited 7 s, printed as "7.0 s"
    // because it is below ten.
    const auto inner = registry.begin(WaitSite("tests/Inner.cpp", 20), "eventually", 60s, start + 5s);
    registry.setRunningTest("Suite.Test");

    const auto waits = registry.inProgress();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].id, outer);
    EXPECT_EQ(waits[1].id, inner);
    EXPECT_EQ(registry.describe(start + 12s),
              "Running test: Suite.Test\n"
              "Waits in progress, the earliest first:\n"
              "  tests/Outer.cpp:10 waitForClient(\"XTerm\"): waiting 12 s of its limit 30 s\n"
              "  tests/Inner.cpp:20 eventually: waiting 7.0 s of its limit 60 s\n");

    // Ends the later wait first, as nested waits do; the outer one must stay listed.
    registry.end(inner, start + 13s);
    ASSERT_EQ(registry.inProgress().size(), 1u);
    EXPECT_EQ(registry.inProgress()[0].id, outer);
}

TEST(WaitRegistry, NamesTheLastWaitThatEndedWhenNoneIsInProgress)
{
    WaitRegistry registry;
    const auto start = Clock::now();
    EXPECT_EQ(registry.describe(start), "Running test: none\nNo wait in progress.\n");

    registry.end(registry.begin(WaitSite("tests/First.cpp", 1), "eventually", 30s, start), start + 1s);
    // Runs from 2 s to 4.5 s, hence "took 2.5 s"; described at 64.5 s, it ended 60 s ago.
    registry.end(registry.begin(WaitSite("tests/Second.cpp", 2), "waitForLine", 90s, start + 2s), start + 4500ms);
    EXPECT_EQ(registry.lastEnded()->wait.site.line, 2);
    registry.setRunningTest("Suite.Hangs");
    EXPECT_EQ(registry.describe(start + 64500ms),
              "Running test: Suite.Hangs\n"
              "No wait in progress. The last wait ended 60 s ago: tests/Second.cpp:2 waitForLine (limit 90 s, took "
              "2.5 s)\n");
}

TEST(WaitRegistry, AnEndedOrUnknownWaitEndsNothingElse)
{
    WaitRegistry registry;
    const auto start = Clock::now();
    const auto kept = registry.begin(WaitSite("tests/Kept.cpp", 1), "eventually", 30s, start);
    const auto ended = registry.begin(WaitSite("tests/Ended.cpp", 2), "eventually", 30s, start);
    registry.end(ended, start + 1s);
    // A second end of the same id must not move the recorded end time, which stays at start + 1s.
    registry.end(ended, start + 2s);
    // This registry has handed out only the ids 1 and 2, so 102 matches no wait.
    registry.end(ended + 100, start + 3s);
    ASSERT_EQ(registry.inProgress().size(), 1u);
    EXPECT_EQ(registry.inProgress()[0].id, kept);
    EXPECT_EQ(registry.lastEnded()->ended, start + 1s);
}

TEST(WaitInProgress, IsRegisteredForItsLifetime)
{
    WaitRegistry registry;
    {
        const int line = __LINE__ + 1;
        // The {} builds the WaitSite here, so its defaults take this line's number; keep it
        // directly below the __LINE__ above.
        WaitInProgress wait("eventually", 30s, {}, registry);
        const auto waits = registry.inProgress();
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].what, "eventually");
        EXPECT_EQ(waits[0].limit, 30s);
        EXPECT_EQ(waits[0].site.line, line);
        EXPECT_FALSE(wait.givenUp());
    }
    // The closing brace above destroyed the wait, and its destructor moved it from the waits in
    // progress to lastEnded().
    EXPECT_TRUE(registry.inProgress().empty());
    EXPECT_TRUE(registry.lastEnded().has_value());
}

TEST(WaitInProgress, GivesUpOnceTheTestIsOutOfTimeAndFailsTheTestAtItsSite)
{
    WaitRegistry registry;
    WaitInProgress wait("waitForLine", 90s, WaitSite("tests/Hangs.cpp", 77), registry);
    EXPECT_FALSE(wait.givenUp());
    registry.giveUp("the test's time ran out");
    // The first reason must win, so this call changes nothing.
    registry.giveUp("a later reason");
    EXPECT_EQ(registry.givenUpBecause(), "the test's time ran out");

    bool givenUp = false;
    // The macro catches the expected failure, so it does not count against this test, and demands
    // exactly one containing this text. The result leaves through a variable because the macro
    // itself yields no value.
    EXPECT_NONFATAL_FAILURE(givenUp = wait.givenUp(), "waitForLine gave up after");
    EXPECT_TRUE(givenUp);
    // The failure is reported once; the wait stays given up.
    EXPECT_TRUE(wait.givenUp());

    // A wait that starts after the time ran out gives up at once.
    WaitInProgress later("eventually", 30s, WaitSite("tests/Later.cpp", 5), registry);
    EXPECT_NONFATAL_FAILURE(givenUp = later.givenUp(), "the test's time ran out");
    EXPECT_TRUE(givenUp);
}

// A wait on a future, a condition or a child that never comes ends once the
// test is out of time, long before its limit, and names itself.
TEST(RegisteredWaits, EachKindGivesUpOnceTheTestIsOutOfTime)
{
    struct Case {
        const char* what;
        std::function<bool(WaitRegistry&, WaitSite)> wait;
    };
    std::promise<void> never;
    // The promise must outlive the waits: destroying it without a value would store a
    // broken_promise error and make the future ready.
    const std::future<void> future = never.get_future();
    std::mutex mutex;
    std::condition_variable changed;
    const pid_t child = ::fork();
    if (child == 0) {
        // The child stays in this loop, since pause() returns after a handled signal, and so never
        // runs the rest of the test.
        for (;;)
            ::pause();
    }
    // A failed fork gives -1, and kill(-1, SIGKILL) at the end would signal every process this
    // user may signal.
    ASSERT_GT(child, 0);
    // Each limit is an hour, so a prompt return comes from giving up and not from the limit.
    const Case cases[] = {
        {"a future", [&](WaitRegistry& registry, WaitSite site) {
             return waitForFuture(future, 1h, "a future", site, registry);
         }},
        {"a condition", [&](WaitRegistry& registry, WaitSite site) {
             std::unique_lock lock(mutex);
             // The predicate never holds and nothing notifies the condition, so neither can end
             // the wait.
             return waitForCondition(changed, lock, 1h, [] { return false; }, "a condition", site, registry);
         }},
        {"a child", [&](WaitRegistry& registry, WaitSite site) {
             return waitForChild(child, 1h, "a child", site, registry).has_value();
         }},
    };
    for (const Case& each : cases) {
        // A fresh registry for each case, so lastEnded() can only hold that case's wait.
        WaitRegistry registry;
        registry.giveUp("the test's time ran out");
        // Starts as true so that the check below fails unless the wait itself returned false.
        bool ended = true;
        EXPECT_NONFATAL_FAILURE(ended = each.wait(registry, WaitSite("tests/Hangs.cpp", 12)),
                                "gave up after");
        EXPECT_FALSE(ended) << each.what;
        ASSERT_TRUE(registry.lastEnded().has_value()) << each.what;
        EXPECT_EQ(registry.lastEnded()->wait.what, each.what);
        EXPECT_EQ(registry.lastEnded()->wait.site.line, 12) << each.what;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// For 120 s the margin is 20 s: report at 100 s, end 5 s before the timeout, at 115 s. For 6 s a
// sixth would be 1 s, so the lower bound of 2 s applies: report at 4 s, end at 5.5 s. For 300 s
// the 50 s are cut to 20 s: report at 280 s, end at 295 s.
TEST(TestWatchdog, ActsBeforeCtestsTimeout)
{
    struct Case {
        std::chrono::milliseconds timeout;
        std::chrono::milliseconds report;
        std::chrono::milliseconds end;
    };
    // A sixth of the timeout, from 2 to 20 s, for the test to fail and tear
    // down; the last quarter of that for the hard end.
    const Case cases[] = {
        {6s, 4s, 5500ms},
        {12s, 10s, 11500ms},
        {120s, 100s, 115s},
        {300s, 280s, 295s},
        {1200s, 1180s, 1195s},
    };
    for (const Case& each : cases) {
        const auto times = WatchdogTimes::forTimeout(each.timeout);
        EXPECT_EQ(times.report, each.report) << each.timeout.count();
        EXPECT_EQ(times.end, each.end) << each.timeout.count();
    }
}

TEST(TestWatchdog, ReadsCtestsTimeoutFromTheEnvironment)
{
    struct Case {
        const char* value;
        std::optional<std::chrono::milliseconds> timeout;
    };
    // Fractions of a second count, while an empty value, trailing text, zero and negative numbers
    // all give no timeout.
    const Case cases[] = {
        {"120", 120s}, {"2.5", 2500ms}, {"", std::nullopt}, {"ten", std::nullopt},
        {"120s", std::nullopt}, {"0", std::nullopt}, {"-5", std::nullopt},
    };
    const char* before = std::getenv(testTimeoutVariable);
    // Copied into a string because the setenv calls below may invalidate the pointer getenv
    // returned.
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Case& each : cases) {
        ::setenv(testTimeoutVariable, each.value, 1);
        EXPECT_EQ(testTimeoutFromEnvironment(), each.timeout) << each.value;
    }
    ::unsetenv(testTimeoutVariable);
    EXPECT_EQ(testTimeoutFromEnvironment(), std::nullopt);
    // Puts the earlier value back for whatever runs later in this process; if there was none, the
    // variable stays unset.
    if (kept)
        ::setenv(testTimeoutVariable, kept->c_str(), 1);
}

} // namespace
} // namespace tervalin::testing
