// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/UpgradeRestart.h"

#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using Outcome = RestartVerdict::Outcome;

// The switch "--background" is added only when the list lacks it: {"tervalin"} gains it at the
// end, while a list that already holds it comes back unchanged, with the order of its other
// arguments kept.
TEST(UpgradeRestart, GoesOnInTheBackgroundWithTheArgumentsItWasStartedWith)
{
    // The program's path and the arguments are separate inputs, so argument zero stays "tervalin"
    // although the path is /p/Tervalin.
    EXPECT_EQ(upgradeRestartAs("/p/Tervalin", {"tervalin"}).arguments,
              (std::vector<std::string>{"tervalin", "--background"}));
    EXPECT_EQ(upgradeRestartAs("/p/Tervalin", {"tervalin", "--background", "-display", ":1"}).arguments,
              (std::vector<std::string>{"tervalin", "--background", "-display", ":1"}));
}

// What the new program in the program folder is, as the package manager
// may leave it.
struct NewProgram {
    std::string name;
    // Called with a path where nothing exists yet, it leaves there what the case needs; the
    // "Missing" row leaves nothing.
    std::function<void(const fs::path&)> make;
    // What the problem names after the program; none when it can start.
    std::optional<std::string> problem;
};

class NewProgramTable : public ::testing::TestWithParam<NewProgram> {};

TEST_P(NewProgramTable, IsCheckedToBeThereAndRunnableBeforeTheOldCopyEnds)
{
    const platform::testing::TemporaryHome home;
    const fs::path program = home.root() / "Tervalin";
    GetParam().make(program);
    const std::optional<std::string> problem = programStartProblem(program);
    // A row without a problem has no text to compare, so it must return before the lines below
    // read that optional.
    if (!GetParam().problem) {
        EXPECT_EQ(problem, std::nullopt);
        return;
    }
    ASSERT_TRUE(problem.has_value());
    // The message starts with the program's full path, which differs per run, so the rows hold
    // only the rest of it, with its leading space.
    EXPECT_EQ(*problem, program.string() + *GetParam().problem);
}

// The temporary stream is closed at the end of its statement, so the content is written before the
// permissions are replaced.
void file(const fs::path& program, fs::perms permissions)
{
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, permissions);
}

// "AFolder" needs a check of its own: a directory normally carries execute bits, so looking at the
// permissions alone would accept it.
INSTANTIATE_TEST_SUITE_P(
    Programs, NewProgramTable,
    ::testing::Values(
        NewProgram{"Runnable", [](const fs::path& program) { file(program, fs::perms::owner_all); }, std::nullopt},
        NewProgram{"NotRunnable",
                   [](const fs::path& program) { file(program, fs::perms::owner_read | fs::perms::owner_write); },
                   " cannot be run (Permission denied)"},
        NewProgram{"Missing", [](const fs::path&) {}, " cannot be found (No such file or directory)"},
        NewProgram{"AFolder", [](const fs::path& program) { fs::create_directory(program); },
                   " is not a program file"}),
    [](const auto& row) { return row.param.name; });

struct EndCase {
    std::string name;
    // The status the old copy ended with; 0 is an ordered end, and 1 is quoted in the reason as
    // "ended with status 1".
    int status;
    bool stopSignalCame;
    std::optional<std::string> programProblem;
    RestartVerdict verdict;
};

class RestartVerdictTable : public ::testing::TestWithParam<EndCase> {};

// A stop signal cancels the restart, whatever else; an end that failed or
// a program that cannot start makes it impossible, and says why.
TEST_P(RestartVerdictTable, TheRestartHappensOnlyAfterAnOrderedEndWithNoStopSignalAndARunnableProgram)
{
    const EndCase& row = GetParam();
    EXPECT_EQ(restartVerdict(row.status, row.stopSignalCame, row.programProblem), row.verdict);
}

// "ALogoutAndAFailedEnd" fixes the order of the checks: with status 1 and a stop signal both
// present the verdict is cancelled, not impossible. Only a restart carries no reason.
INSTANTIATE_TEST_SUITE_P(
    Ends, RestartVerdictTable,
    ::testing::Values(
        EndCase{"AnOrderedEnd", 0, false, std::nullopt, {Outcome::restart, ""}},
        EndCase{"ALogoutAfterTheChoice", 0, true, std::nullopt, {Outcome::cancelled, "a stop signal asked it to end"}},
        EndCase{"ALogoutAndAFailedEnd", 1, true, std::nullopt, {Outcome::cancelled, "a stop signal asked it to end"}},
        EndCase{"AFailedEnd", 1, false, std::nullopt, {Outcome::impossible, "Tervalin ended with status 1"}},
        EndCase{"AProgramTakenAwayMeanwhile", 0, false, "/p/Tervalin cannot be found",
                {Outcome::impossible, "/p/Tervalin cannot be found"}}),
    [](const auto& row) { return row.param.name; });

} // namespace
} // namespace tervalin::app
