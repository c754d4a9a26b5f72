// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "tests/VantrelCore/Store/CrashTestConfigs.h"
#include "tests/VantrelCore/Store/StoreTestFiles.h"

#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace vantrel::core {
namespace {

namespace fs = std::filesystem;
using testing::crashTestConfig;
using testing::StoreTestFiles;

// Real processes that die in the middle of a save; whatever they leave
// behind must load.
class ConfigSaveCrashTest : public ::testing::Test {
protected:
    // Runs the crasher program on this fixture's own config path and waits for its result. Without
    // a deadline the child must end by itself; the "forever" mode never does, so it needs one.
    platform::ProcessResult runCrasher(const char* mode, std::optional<platform::Duration> deadline = std::nullopt)
    {
        platform::ProcessSpec spec;
        spec.executable = CONFIG_SAVE_CRASHER_PATH;
        spec.arguments = {store.configURL().string(), mode};
        spec.deadline = deadline;
        spec.terminateGrace = std::chrono::seconds(5);
        return platform::LinuxProcessRunner().run(spec);
    }

    StoreTestFiles files;
    FileConfigStore store = AppGroupConfig::makeStore(files.files);
};

TEST_F(ConfigSaveCrashTest, DeathBetweenTheTwoWritesLeavesTheNewConfigAndThePreviousLastGood)
{
    // Puts the first configuration in both files. The child then replaces config.json with the
    // second one and dies before it reaches the last-good copy, so the two files must differ
    // afterwards.
    store.save(crashTestConfig(false));

    const platform::ProcessResult result = runCrasher("between-writes");

    // A child that survived its save would exit with status 1 instead of dying from a signal, and
    // the checks below would then prove nothing.
    ASSERT_EQ(result.outcome, platform::ProcessResult::Outcome::signaled) << result.error;
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(store.load(), crashTestConfig(true));
    EXPECT_EQ(store.loadLastGood(), crashTestConfig(false));
}

TEST_F(ConfigSaveCrashTest, DeathBetweenTheTwoWritesOfTheFirstSaveLeavesALoadableConfigAndNoLastGood)
{
    // Nothing was saved before, so the child also has to create the folder, and there is no older
    // copy to fall back on.
    const platform::ProcessResult result = runCrasher("between-writes");

    ASSERT_EQ(result.outcome, platform::ProcessResult::Outcome::signaled) << result.error;
    EXPECT_EQ(store.load(), crashTestConfig(true));
    EXPECT_FALSE(fs::exists(store.configURL().parent_path() / "config.json.last-good"));
}

// Killed at whatever point of a save the deadline falls on.
TEST_F(ConfigSaveCrashTest, DeathAtAnyPointOfASaveLeavesBothFilesWhole)
{
    // Gives both files valid content in case the child is killed before its first save is
    // finished.
    store.save(crashTestConfig(false));
    // The runs share the same files, so the second and third start from whatever the previous kill
    // left.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // The deadlines are 150, 190 and 230 ms, so that the kills fall at different points of the
        // endless saving.
        const platform::ProcessResult result = runCrasher("forever", std::chrono::milliseconds(150 + 40 * run));

        ASSERT_EQ(result.outcome, platform::ProcessResult::Outcome::signaled) << result.error;
        const VantrelConfig loaded = store.load();
        // Either configuration is right, since the child alternates between them. A half-written
        // file would make load throw or match neither.
        EXPECT_TRUE(loaded == crashTestConfig(false) || loaded == crashTestConfig(true));
        const VantrelConfig lastGood = store.loadLastGood();
        // Checked apart from config.json, because a kill between the two writes leaves the files
        // holding different configurations.
        EXPECT_TRUE(lastGood == crashTestConfig(false) || lastGood == crashTestConfig(true));
    }
}

} // namespace
} // namespace vantrel::core
