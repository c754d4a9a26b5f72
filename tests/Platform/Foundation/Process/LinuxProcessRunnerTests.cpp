// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = ProcessResult::Outcome;

// Starts real child processes through LinuxProcessRunner and checks what comes back: outcome, exit
// status or signal, collected output, launch errors, deadlines and detached starts. A test usually
// builds a ProcessSpec with probe, whose first argument picks one behaviour of the probe program,
// changes a field or two, and compares the ProcessResult. startDetached hands back a pid instead,
// so a test that started such a child collects it with waitpid itself. Expected texts such as
// "out", "err" and "closed" are written by the probe, so both sides have to change together.
ProcessSpec probe(std::vector<std::string> arguments)
{
    return ProcessSpec{.executable = TERVALIN_PROCESS_PROBE, .arguments = std::move(arguments)};
}

// A part ends at its NUL, so an empty argument is kept as an empty part, and text after the last
// NUL is dropped: a, NUL, NUL, b gives "a" and "".
std::vector<std::string> splitAtNul(const std::string& text)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (auto end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

class LinuxProcessRunnerTest : public ::testing::Test {
protected:
    LinuxProcessRunner runner;
};

TEST_F(LinuxProcessRunnerTest, ArgumentsReachTheChildLiterally)
{
    // A shell would split, expand or run many of these. The empty string is here because joining
    // the arguments into one command line would lose it.
    const std::vector<std::string> arguments = {
        "two words", "'single'", "\"double\"", "a;b", "$(touch /tmp/tervalin-injected)", "`id`", "line\nbreak",
        "",          "*",        "~",          "$HOME", "back\\slash", "-n",  "|", "&&", "> out"};
    // The probe echoes from argv[2] on, so the mode word is not in the output and the rest can be
    // compared with the list as it is.
    std::vector<std::string> withMode = {"args"};
    withMode.insert(withMode.end(), arguments.begin(), arguments.end());

    const ProcessResult result = runner.run(probe(withMode));
    ASSERT_EQ(result.outcome, Outcome::exited) << result.launchError;
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(splitAtNul(result.output), arguments);
    EXPECT_FALSE(fs::exists("/tmp/tervalin-injected"));
}

TEST_F(LinuxProcessRunnerTest, ChildIsReapedEvenWhenThisProcessInheritedAnIgnoredSigchld)
{
    // While SIGCHLD is ignored the kernel throws away the status of an ended child and waitpid
    // fails with ECHILD, so the 3 below would be lost.
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigemptyset(&ignoring.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGCHLD, &ignoring, &previous), 0);

    const ProcessResult result = runner.run(probe({"exit", "3"}));
    ::sigaction(SIGCHLD, &previous, nullptr);

    // The old disposition is restored before this check, because a failing ASSERT leaves the test
    // at once and later tests would inherit the ignored signal.
    ASSERT_EQ(result.outcome, Outcome::exited) << result.launchError;
    EXPECT_EQ(result.exitStatus, 3);
}

TEST_F(LinuxProcessRunnerTest, BareNameIsFoundOnPath)
{
    // printf reuses its format while arguments remain, so "%s|" with two arguments prints both,
    // each followed by a bar.
    const ProcessResult result = runner.run({.executable = "printf", .arguments = {"%s|", "a b", "$(x)"}});
    ASSERT_EQ(result.outcome, Outcome::exited) << result.launchError;
    EXPECT_EQ(result.output, "a b|$(x)|");
}

TEST_F(LinuxProcessRunnerTest, ReportsExitStatusWithBothStreams)
{
    const ProcessResult result = runner.run(probe({"exit", "3"}));
    EXPECT_EQ(result, (ProcessResult{.outcome = Outcome::exited, .exitStatus = 3, .output = "out", .error = "err"}));
}

TEST_F(LinuxProcessRunnerTest, ReportsDeathBySignal)
{
    // The probe raises the signal on itself, so this death must not be taken for one caused by a
    // deadline.
    const ProcessResult result = runner.run(probe({"signal", std::to_string(SIGUSR1)}));
    EXPECT_EQ(result.outcome, Outcome::signaled);
    EXPECT_EQ(result.signal, SIGUSR1);
    EXPECT_FALSE(result.timedOut);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct LaunchFailureCase {
    std::string name;
    std::string executable; // '@' stands for a temporary directory
    int expectedErrno;
    std::string expectedText;
};

class LaunchFailureTest : public ::testing::TestWithParam<LaunchFailureCase> {};

TEST_P(LaunchFailureTest, IsAnOutcomeWithTheErrnoText)
{
    testing::TemporaryHome home;
    // Created with 0644: without an execute bit for anyone, exec fails with EACCES even for root.
    const fs::path plain = home.root() / "not-executable";
    ::close(::open(plain.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));

    std::string executable = GetParam().executable;
    // Only a leading '@' is replaced: "@/not-executable" becomes the file made above, and "@"
    // alone becomes the temporary directory itself.
    if (executable.starts_with('@'))
        executable = home.root().string() + executable.substr(1);
    const ProcessResult result = LinuxProcessRunner().run({.executable = executable});
    EXPECT_EQ(result.outcome, Outcome::couldNotLaunch);
    EXPECT_EQ(result.launchErrno, GetParam().expectedErrno);
    EXPECT_EQ(result.launchError, GetParam().expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Executables, LaunchFailureTest,
    ::testing::Values(LaunchFailureCase{"MissingPath", "/nonexistent/tool", ENOENT, "No such file or directory"},
                      LaunchFailureCase{"NameNotOnPath", "tervalin-no-such-tool", ENOENT, "No such file or directory"},
                      LaunchFailureCase{"Empty", "", ENOENT, "No such file or directory"},
                      LaunchFailureCase{"NotExecutable", "@/not-executable", EACCES, "Permission denied"},
                      LaunchFailureCase{"Directory", "@", EACCES, "Permission denied"}),
    [](const ::testing::TestParamInfo<LaunchFailureCase>& row) { return row.param.name; });

TEST_F(LinuxProcessRunnerTest, MissingWorkingDirectoryIsALaunchFailure)
{
    ProcessSpec spec = probe({"cwd"});
    spec.workingDirectory = "/nonexistent/directory";
    const ProcessResult result = runner.run(spec);
    EXPECT_EQ(result.outcome, Outcome::couldNotLaunch);
    // The probe itself exists, so this ENOENT is about the directory and not the executable.
    EXPECT_EQ(result.launchErrno, ENOENT);
}

TEST_F(LinuxProcessRunnerTest, RunsInTheGivenWorkingDirectory)
{
    testing::TemporaryHome home;
    ProcessSpec spec = probe({"cwd"});
    spec.workingDirectory = home.root();
    // getcwd reports a path with symbolic links resolved, so the expected path has to be resolved
    // too.
    EXPECT_EQ(runner.run(spec).output, fs::canonical(home.root()).string());
}

TEST_F(LinuxProcessRunnerTest, CapsCollectedOutputWithoutBlockingTheChild)
{
    // 3 << 20 is 3145728 bytes, far more than a pipe holds by default. If the runner stopped
    // reading at the limit of 1000, the child would block in write and never exit; the excess has
    // to be read and dropped.
    ProcessSpec spec = probe({"flood", std::to_string(3 << 20)});
    spec.outputLimit = 1000;
    const ProcessResult result = runner.run(spec);
    EXPECT_EQ(result.outcome, Outcome::exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, std::string(1000, 'x'));
    EXPECT_TRUE(result.outputTruncated);
    EXPECT_FALSE(result.errorTruncated);
}

TEST_F(LinuxProcessRunnerTest, FeedsInputLargerThanAPipeWhileCollectingOutput)
{
    // Numbered lines make a lost, repeated or swapped chunk visible, which one repeated byte would
    // not. The probe writes back while it reads, so a runner that sent all input before reading
    // would end with both pipes full and both sides waiting.
    std::string input;
    for (int i = 0; input.size() < 600000; ++i)
        input += std::to_string(i) + '\n';
    ProcessSpec spec = probe({"cat"});
    spec.input = StreamMode::pipe;
    spec.inputData = input;
    // The output fills the limit exactly, which must not count as truncated.
    spec.outputLimit = input.size();

    const ProcessResult result = runner.run(spec);
    EXPECT_EQ(result.outcome, Outcome::exited);
    EXPECT_EQ(result.output.size(), input.size());
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 600 kB.
    EXPECT_TRUE(result.output == input);
    EXPECT_FALSE(result.outputTruncated);
}

TEST_F(LinuxProcessRunnerTest, NullInputReadsAsEmptyAndNullOutputIsDropped)
{
    ProcessSpec spec = probe({"cat"});
    // The input mode stays at its default, so the probe meets the end of its input at once and
    // echoes nothing.
    spec.inputData = "ignored unless input is a pipe";
    EXPECT_EQ(runner.run(spec).output, "");

    ProcessSpec quiet = probe({"exit", "0"});
    quiet.output = StreamMode::null;
    const ProcessResult result = runner.run(quiet);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, "err");
}

TEST_F(LinuxProcessRunnerTest, ChildClosingItsInputEarlyDoesNotHurtTheRunner)
{
    ProcessSpec spec = probe({"close-input-then-exit"});
    spec.input = StreamMode::pipe;
    // 4 MiB do not fit in the pipe, so the runner is still writing when the reader is gone. That
    // write raises SIGPIPE, whose default action would end this test process.
    spec.inputData = std::string(4 << 20, 'i');
    const ProcessResult result = runner.run(spec);
    EXPECT_EQ(result.outcome, Outcome::exited);
    EXPECT_EQ(result.output, "closed");
}

TEST_F(LinuxProcessRunnerTest, ChildSeesOnlyItsStandardStreams)
{
    const int leaked = ::open("/dev/null", O_RDONLY); // deliberately without O_CLOEXEC
    ASSERT_GE(leaked, 0);
    // A descriptor without O_CLOEXEC survives exec, so the probe would list it if the runner let
    // it through.
    const ProcessResult result = runner.run(probe({"fds"}));
    ::close(leaked);

    std::istringstream listed(result.output);
    std::vector<int> fds;
    for (int fd; listed >> fd;)
        fds.push_back(fd);
    // readdir promises no order. The probe has already left out the descriptor it lists with.
    std::sort(fds.begin(), fds.end());
    EXPECT_EQ(fds, (std::vector<int>{0, 1, 2}));
}

// Whether the process runs (and is not a zombie waiting to be collected).
bool processRuns(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The command name stands in parentheses and may itself contain ')' or spaces, so the last ')'
    // is the one that counts. In "1234 (probe) S 1" it is at 11 and the state letter at 13.
    const auto state = line.rfind(')');
    return state != std::string::npos && state + 2 < line.size() && line[state + 2] != 'Z';
}

// The grandchild holds the output for a minute: the run came back while it
// still held it, or it waited for its end.
TEST_F(LinuxProcessRunnerTest, ReturnsWhenTheChildEndsEvenIfADescendantHoldsItsOutput)
{
    const ProcessResult result = runner.run(probe({"leave-descendant"}));
    EXPECT_EQ(result.outcome, Outcome::exited);
    EXPECT_EQ(result.output, "parent done");
    const pid_t descendant = std::atoi(result.error.c_str());
    // Must stop the test for 0 or -1, which unreadable text or a failed fork would give: the kill
    // below would then signal this process's own group or every process it may signal.
    ASSERT_GT(descendant, 0) << result.error;
    EXPECT_TRUE(processRuns(descendant)) << "the run waited for the descendant to end";
    ::kill(descendant, SIGKILL);
    // Collected here when this process is its subreaper; otherwise not ours.
    ::waitpid(descendant, nullptr, 0);
}

class DeadlineTest : public ::testing::TestWithParam<std::string> {};

// Also a child that left the process group it was started in.
TEST_P(DeadlineTest, TerminatesTheChild)
{
    ProcessSpec spec = probe({GetParam()});
    spec.deadline = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = LinuxProcessRunner().run(spec);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.outcome, Outcome::signaled);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_GE(elapsed, 300ms);
    // The lower bound shows the child was not ended early; the upper one is wide to allow for a
    // loaded machine.
    EXPECT_LT(elapsed, 5s);
}

// "own-session" calls setsid, so a signal sent only to the group the child was started in would
// miss it.
INSTANTIATE_TEST_SUITE_P(Children, DeadlineTest, ::testing::Values("wait", "own-session"));

TEST_F(LinuxProcessRunnerTest, ChildIgnoringTerminationIsKilledAfterTheGrace)
{
    // The deadline leaves the probe ample time to install its SIG_IGN first.
    ProcessSpec spec = probe({"ignore-term"});
    spec.deadline = 500ms;
    spec.terminateGrace = 300ms;
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = runner.run(spec);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.outcome, Outcome::signaled);
    EXPECT_EQ(result.signal, SIGKILL);
    // 500 ms of deadline plus 300 ms of grace: SIGKILL must not come before both have passed.
    EXPECT_GE(elapsed, 800ms);
    EXPECT_LT(elapsed, 5s);
}

// An agent outlives the call that started it: it runs in a session of its
// own, its output goes to its log file, and this process collects its end.
TEST_F(LinuxProcessRunnerTest, DetachedStartReturnsAtOnceWithTheChildInItsOwnSession)
{
    testing::TemporaryHome home;
    ProcessSpec spec = probe({"wait"});
    spec.output = StreamMode::file;
    spec.error = StreamMode::file;
    spec.streamFile = home.root() / "agent.log";
    const DetachedStart start = runner.startDetached(spec);
    ASSERT_TRUE(start.started) << start.launchError;

    // A session leader's session id is its own pid. This is read right after the start, so the
    // child must have its session by the time startDetached returns.
    EXPECT_EQ(::getsid(start.pid), start.pid);
    EXPECT_NE(::getpgid(start.pid), ::getpgid(0));
    struct stat status {};
    ASSERT_EQ(::stat(spec.streamFile.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    ::kill(start.pid, SIGKILL);
    int waitStatus = 0;
    // Succeeds only if the agent is a direct child of this process and nobody has collected it
    // before.
    ASSERT_EQ(::waitpid(start.pid, &waitStatus, 0), start.pid);
    EXPECT_TRUE(WIFSIGNALED(waitStatus));
}

TEST_F(LinuxProcessRunnerTest, DetachedOutputIsAppendedToTheStreamFile)
{
    testing::TemporaryHome home;
    const fs::path log = home.root() / "agent.log";
    {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the child starts.
        std::ofstream(log) << "earlier\n";
    }
    ProcessSpec spec = probe({"exit", "3"});
    spec.output = StreamMode::file;
    spec.error = StreamMode::file;
    spec.streamFile = log;
    const DetachedStart start = runner.startDetached(spec);
    ASSERT_TRUE(start.started) << start.launchError;
    int waitStatus = 0;
    ASSERT_EQ(::waitpid(start.pid, &waitStatus, 0), start.pid);

    EXPECT_EQ(WEXITSTATUS(waitStatus), 3);
    std::ostringstream content;
    content << std::ifstream(log).rdbuf();
    // The earlier line survives, and "err" follows "out" instead of overwriting it, although both
    // streams go to one file.
    EXPECT_EQ(content.str(), "earlier\nouterr");
}

TEST_F(LinuxProcessRunnerTest, DetachedStartOfAMissingProgramSaysWhy)
{
    const DetachedStart start = runner.startDetached({.executable = "/nonexistent/agent"});
    EXPECT_FALSE(start.started);
    EXPECT_EQ(start.launchErrno, ENOENT);
    EXPECT_FALSE(start.launchError.empty());
}

} // namespace
} // namespace platform
