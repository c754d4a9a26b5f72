// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopPrograms.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "tests/Platform/Desktop/TemporaryExecutables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace platform {
namespace {

using std::filesystem::perms;

// Polls `condition` until it holds or a busy machine has had ample time:
// for work a detached thread does with a real child process.
bool eventually(const std::function<bool()>& condition)
{
    // The steady clock keeps a change of the system time from shortening or stretching the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        // The clock is read only after a check has failed, so the condition is tried at least
        // once, even if the thread was held up past the deadline.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The list is split at its colons. A plain substring search would wrongly accept "GNOME-Flashback"
// and "X-GNOME", which merely contain the name.
TEST(DesktopProgramsTest, ADesktopListNamesWholeEntriesOnly)
{
    for (const char* list : {"GNOME", "ubuntu:GNOME", "GNOME:GNOME-Classic"})
        EXPECT_TRUE(desktopListContains(list, "GNOME")) << list;
    for (const char* list : {"", "KDE", "GNOME-Flashback", "X-GNOME"})
        EXPECT_FALSE(desktopListContains(list, "GNOME")) << list;
}

TEST(DesktopProgramsTest, FindsOnlyExecutableRegularFilesAndNeverInTheWorkingDirectory)
{
    testing::TemporaryDirectory other;
    testing::TemporaryDirectory bin;
    other.addFile("tool", perms::owner_read | perms::owner_write);
    std::filesystem::create_directory(other.path() / "dir");
    const auto executable = bin.addFile("tool", perms::owner_all);
    // The order matters: the first folder holds a "tool" that may not be executed and a directory
    // "dir", then comes an empty entry, which by Unix custom means the working directory, and last
    // the folder with the real program. The search has to pass over the first two to reach it.
    const std::string path = other.path().string() + "::" + bin.path().string();

    EXPECT_EQ(findExecutable("tool", path), executable.string());
    EXPECT_EQ(findExecutable("dir", path), std::nullopt);
    EXPECT_EQ(findExecutable("absent", path), std::nullopt);
    EXPECT_EQ(findExecutable("tool", ""), std::nullopt);
}

TEST(DesktopProgramsTest, TheDetachedLauncherRunsTheProgramOnItsOwnAndLogsOneThatCannotStart)
{
    ScopedLogCapture capture;
    const auto launch = detachedProgramLauncher(std::make_shared<LinuxProcessRunner>());

    testing::TemporaryDirectory directory;
    const auto marker = directory.path() / "ran";
    ProcessSpec touch;
    touch.executable = "touch";
    touch.arguments = {marker.string()};
    launch(touch);
    // The program runs apart from this thread, so its effect on the disk is polled for.
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(marker); }));

    ProcessSpec absent;
    absent.executable = directory.path() / "no-such-settings-program";
    launch(absent);
    EXPECT_TRUE(eventually([&] {
        const auto records = capture.records();
        // Both texts must stand in the same error record, and the records are fetched anew at each
        // poll.
        return std::any_of(records.begin(), records.end(), [&](const LogRecord& record) {
            return record.level == LogLevel::error && record.message.find("could not start") != std::string::npos &&
                   record.message.find("no-such-settings-program") != std::string::npos;
        });
    }));
}

} // namespace
} // namespace platform
