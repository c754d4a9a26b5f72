// SPDX-License-Identifier: GPL-3.0-or-later
// The watchdog of the shared test main on a test program that hangs
// (HangingTestProgram), run as ctest runs a test: one test of it, with its
// timeout in TERVALIN_TEST_TIMEOUT.
#include "tests/Support/TestMain/TestWatchdog.h"
#include "tests/Support/X11Session/X11Session.h"

#include "Support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace tervalin::testing {
namespace {

using namespace std::chrono_literals;
using vantrel::ipc::testing::ChildProcess;

// Long enough for a program on a slow machine to reach its first wait
// before the watchdog acts (at 16.7 s; it ends the program at 19.2 s).
constexpr int hangingTimeoutSeconds = 20;
// What the test gives the program to end: well past its timeout, which the
// watchdog must beat.
constexpr auto endLimit = 90s;

struct HangingRun {
    std::vector<std::string> output;
    std::optional<int> status;
    std::vector<std::string> errors;
};

// Runs one test of the hanging program until it has ended and its output,
// with that of all it started, is closed.
HangingRun runHanging(const std::string& test)
{
    ChildProcess program(HANGING_TEST_PROGRAM, {"--gtest_filter=Hanging." + test},
                         {{testTimeoutVariable, std::to_string(hangingTimeoutSeconds)}});
    HangingRun run;
    while (auto line = program.waitForLine([](const std::string&) { return true; }, endLimit))
        run.output.push_back(*line);
    run.status = program.waitForExit(endLimit);
    // Its standard error is closed too by now; this wait ends with it.
    program.waitForErrorLine("\n", endLimit);
    run.errors = program.errorLines();
    return run;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

bool hasLineWith(const std::vector<std::string>& lines, const std::vector<std::string>& fragments)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::all_of(fragments.begin(), fragments.end(),
                           [&](const std::string& fragment) { return line.find(fragment) != std::string::npos; });
    });
}

// The "<where>" of the program's line "<prefix><where>".
std::string sayingAfter(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const auto& line : lines) {
        if (line.starts_with(prefix))
            return line.substr(prefix.size());
    }
    return {};
}

// The seconds of the watchdog's line "... <prefix><n> s ...".
std::optional<int> secondsAfter(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const auto& line : lines) {
        const auto at = line.find(prefix);
        if (at != std::string::npos)
            return std::stoi(line.substr(at + prefix.size()));
    }
    return std::nullopt;
}

bool processGone(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // Ended, and not yet reaped by whoever it was handed to.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(") ");
    return close != std::string::npos && line.compare(close + 2, 1, "Z") == 0;
}

TEST(TestWatchdog, NamesTheWaitATestHangsInAndFailsItThereBeforeCtestsTimeout)
{
    const HangingRun run = runHanging("InAWait");
    const std::string report = joined(run.output) + joined(run.errors);
    const std::string site = sayingAfter(run.output, "Waits at ");
    ASSERT_TRUE(site.find("tests/Support/TestMain/HangingTestProgram.cpp:") != std::string::npos) << report;

    EXPECT_TRUE(hasLineWith(run.errors, {"[ WATCHDOG ] Running test: Hanging.InAWait"})) << report;
    EXPECT_TRUE(hasLineWith(run.errors, {"[ WATCHDOG ]   " + site + " eventually: waiting ", "of its limit 3600 s"}))
        << report;
    // It acted before ctest would have.
    const auto actedAt = secondsAfter(run.errors, "Out of time: the program has run ");
    ASSERT_TRUE(actedAt.has_value()) << report;
    EXPECT_LT(*actedAt, hangingTimeoutSeconds) << report;
    // The wait gave up as a failure where it was called, and the test went
    // on to its end as a failing test does.
    EXPECT_TRUE(hasLineWith(run.output, {site + ": Failure"})) << report;
    EXPECT_TRUE(hasLineWith(run.output, {"eventually gave up after", "the test's time ran out"})) << report;
    EXPECT_TRUE(hasLineWith(run.output, {"The wait has ended"})) << report;
    EXPECT_FALSE(hasLineWith(run.errors, {"Still running"})) << report;
    ASSERT_TRUE(run.status.has_value()) << report;
    EXPECT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 1) << report;
}

TEST(TestWatchdog, EndsAProgramThatHangsOutsideAnyWaitWithWhatItStartedAndNamesItsLastWait)
{
    const HangingRun run = runHanging("OutsideAnyWaitWithAChildRunning");
    const std::string report = joined(run.output) + joined(run.errors);
    const std::string site = sayingAfter(run.output, "Waited at ");
    const std::string child = sayingAfter(run.output, "Started child ");
    ASSERT_TRUE(site.find("tests/Support/TestMain/HangingTestProgram.cpp:") != std::string::npos) << report;
    ASSERT_FALSE(child.empty()) << report;

    EXPECT_TRUE(hasLineWith(run.errors, {"[ WATCHDOG ] Running test: Hanging.OutsideAnyWaitWithAChildRunning"}))
        << report;
    EXPECT_TRUE(hasLineWith(run.errors, {"No wait in progress. The last wait ended ", site + " eventually"}))
        << report;
    const auto endedAt = secondsAfter(run.errors, "Still running ");
    ASSERT_TRUE(endedAt.has_value()) << report;
    EXPECT_LT(*endedAt, hangingTimeoutSeconds) << report;
    ASSERT_TRUE(run.status.has_value()) << report;
    EXPECT_TRUE(WIFEXITED(*run.status) && WEXITSTATUS(*run.status) == 1) << report;
    // Its output closed, so the child that held it has ended; whoever it
    // was handed to reaps it.
    EXPECT_TRUE(eventually([&] { return processGone(std::stoi(child)); })) << report;
}

} // namespace
} // namespace tervalin::testing
