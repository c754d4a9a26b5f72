/*
 * Checks which systemctl and journalctl command lines agent registration and job control turn
 * into, without running either tool. The fixture passes in a runner that records each spec and
 * replays queued answers, so a test queues its answers first, makes the calls, then reads the
 * recorded specs by index. Unit files are really written, below the home of the test bundle, and
 * the status is read back from there.
 */
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Launch/linux/SystemdLaunchControl.h"
#include "tests/Platform/Launch/LaunchTestBundle.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

namespace platform {
namespace {

// Stands in for systemctl and journalctl: records every run and answers
// from a script (success with no output unless told otherwise).
class RecordingRunner final : public ProcessRunner {
public:
    // Each run takes one answer from the front, so a script has to list its answers in the order
    // of the runs. Once they are used up, further runs succeed with no output.
    ProcessResult run(const ProcessSpec& spec) override
    {
        std::lock_guard lock(mutex_);
        specs.push_back(spec);
        if (answers.empty()) {
            ProcessResult done;
            done.outcome = ProcessResult::Outcome::exited;
            return done;
        }
        ProcessResult next = answers.front();
        answers.pop_front();
        return next;
    }
    DetachedStart startDetached(const ProcessSpec&) override { return {}; }

    // The executable is word 0, so arguments[3] of a spec is word 4 here. The index is checked by
    // at(), so a run that never happened throws instead of reading past the end.
    std::vector<std::string> commandLine(std::size_t index) const
    {
        std::vector<std::string> words{specs.at(index).executable.string()};
        words.insert(words.end(), specs.at(index).arguments.begin(), specs.at(index).arguments.end());
        return words;
    }

    std::mutex mutex_;
    std::vector<ProcessSpec> specs;
    std::deque<ProcessResult> answers;
};

ProcessResult exited(int status, std::string output = {}, std::string error = {})
{
    ProcessResult result;
    result.outcome = ProcessResult::Outcome::exited;
    result.exitStatus = status;
    result.output = std::move(output);
    result.error = std::move(error);
    return result;
}

class SystemdLaunchControlTest : public ::testing::Test {
protected:
    void SetUp() override { program = bundle.addAgent("com.caldremon.tervalin.input-agent", "TervalinInputAgent", LAUNCH_PROBE_AGENT); }

    testing::LaunchTestBundle bundle;
    std::shared_ptr<LinuxFileManager> files = std::make_shared<LinuxFileManager>();
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    // Members are built in the order they are declared, so the three passed in here have to stay
    // above this one. SetUp adds the agent later, so launch has to look it up at the time of a
    // call.
    SystemdLaunchControl launch{bundle.bundleRoot(), files, runner};
    std::filesystem::path program;
    // Registration and status take the plist name, systemctl gets the unit name, and job calls
    // take the label with neither suffix.
    const std::string plist = "com.caldremon.tervalin.input-agent.plist";
    const std::string unit = "com.caldremon.tervalin.input-agent.service";
};

TEST_F(SystemdLaunchControlTest, RegisteringWritesTheUnitReloadsAndEnablesIt)
{
    EXPECT_EQ(launch.agentStatus(plist), LaunchServiceStatus::notRegistered);
    EXPECT_EQ(launch.agentStatus("other.plist"), LaunchServiceStatus::notFound);

    launch.registerAgent(plist);

    const auto unitFile = bundle.home.home() / ".config" / "systemd" / "user" / unit;
    ASSERT_TRUE(std::filesystem::exists(unitFile));
    // Exactly two runs also means that the status calls above ran no tool. The reload goes first,
    // so that the manager has read the new unit file when it is enabled.
    ASSERT_EQ(runner->specs.size(), 2u);
    using Words = std::vector<std::string>;
    EXPECT_EQ(runner->commandLine(0), (Words{"systemctl", "--user", "--no-pager", "--no-ask-password", "daemon-reload"}));
    EXPECT_EQ(runner->commandLine(1), (Words{"systemctl", "--user", "--no-pager", "--no-ask-password", "enable", unit}));
    // The deadline and the output limit keep a tool that hangs or floods from holding up the
    // caller.
    for (const auto& spec : runner->specs) {
        EXPECT_TRUE(spec.deadline.has_value());
        EXPECT_LE(spec.outputLimit, 64u * 1024);
    }

    // What `systemctl enable` leaves is what the status looks at.
    std::filesystem::create_directories(unitFile.parent_path() / "default.target.wants");
    // The runner only records the enable, so the test has to make the link itself.
    std::filesystem::create_symlink(unitFile, unitFile.parent_path() / "default.target.wants" / unit);
    EXPECT_EQ(launch.agentStatus(plist), LaunchServiceStatus::enabled);
}

TEST_F(SystemdLaunchControlTest, ARefusedEnableIsARegistrationErrorWithTheToolsWords)
{
    // The first answer goes to daemon-reload and the second to enable, so it is the second step
    // that fails.
    runner->answers = {exited(0), exited(1, {}, "Failed to enable unit: Access denied\n")};
    try {
        launch.registerAgent(plist);
        FAIL() << "registration succeeded";
    } catch (const LaunchError& error) {
        // The tool's trailing newline is dropped from the message.
        EXPECT_STREQ(error.what(), "systemctl enable exited with status 1: Failed to enable unit: Access denied");
    }
}

TEST_F(SystemdLaunchControlTest, JobsAreDrivenByTheirUnits)
{
    // One answer for each call below, in order; only the last, with status 5, makes its call fail.
    runner->answers = {exited(0, "loaded\n"), exited(0), exited(0), exited(0), exited(5, {}, "not loaded")};
    EXPECT_TRUE(launch.isJobLoaded("com.caldremon.tervalin.input-agent"));
    EXPECT_TRUE(launch.kickstart("com.caldremon.tervalin.input-agent", false).succeeded);
    EXPECT_TRUE(launch.kickstart("com.caldremon.tervalin.input-agent", true).succeeded);
    EXPECT_TRUE(launch.bootout("com.caldremon.tervalin.input-agent").succeeded);
    EXPECT_FALSE(launch.kickstart("com.caldremon.tervalin.input-agent", false).succeeded);

    EXPECT_EQ(runner->commandLine(0).back(), unit);
    // Arguments 0 to 2 are the options --user, --no-pager and --no-ask-password, so the verb is
    // argument 3.
    EXPECT_EQ(runner->specs[0].arguments[3], "show");
    EXPECT_EQ(runner->specs[1].arguments[3], "start");
    EXPECT_EQ(runner->specs[2].arguments[3], "restart");
    EXPECT_EQ(runner->specs[3].arguments[3], "stop");
}

TEST_F(SystemdLaunchControlTest, OutputComesFromTheJournalOfTheUnit)
{
    runner->answers = {exited(0, "2026-01-01T00:00:05.000Z notice [a:b] hello\n")};
    // The start time is 2026-01-01T00:00:00Z, five seconds before the scripted line. It reaches
    // journalctl as "@" and Unix seconds, which leaves no time zone to interpret.
    const auto excerpt = launch.recentOutput("com.caldremon.tervalin.input-agent", WallTime(std::chrono::seconds(1767225600)));
    EXPECT_EQ(excerpt.text, "2026-01-01T00:00:05.000Z notice [a:b] hello\n");
    EXPECT_TRUE(excerpt.problem.empty());
    const auto words = runner->commandLine(0);
    EXPECT_EQ(words.front(), "journalctl");
    // The options are looked for at any position, so only the tool's name has a fixed place.
    EXPECT_NE(std::find(words.begin(), words.end(), "--unit=" + unit), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), "--since=@1767225600"), words.end());
}

} // namespace
} // namespace platform
