// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/LinuxPermissionServices.h"
#include "Platform/Permissions/linux/X11CaptureWatch.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "tests/Platform/Permissions/TemporaryExecutables.h"
#include "X11Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Polls `condition` until it holds or a few seconds have passed: for work a
// detached thread does with a real child process.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

constexpr const char* accessibilityPane = "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

class LinuxPermissionServicesTest : public ::testing::Test {
protected:
    LinuxPermissionServices services(LinuxPermissionServices::Environment environment)
    {
        return LinuxPermissionServices(std::move(environment),
                                       [this](ProcessSpec spec) { launched.push_back(std::move(spec)); });
    }

    std::vector<ProcessSpec> launched;
};

TEST_F(LinuxPermissionServicesTest, WithoutADisplayScreenCaptureIsNotGrantedAndARequestCannotChangeThat)
{
    for (const char* display : {"", ":64999", "unix:/nonexistent/socket"}) {
        auto permissions = services({display, "GNOME", ""});
        EXPECT_FALSE(permissions.preflightScreenCaptureAccess()) << display;
        EXPECT_FALSE(permissions.requestScreenCaptureAccess()) << display;
    }
}

TEST_F(LinuxPermissionServicesTest, ScreenCaptureIsGrantedWhileTheDisplayHandsOutItsPixels)
{
    if (auto reason = tervalin::testing::X11Session::skipReason())
        GTEST_SKIP() << *reason;
    tervalin::testing::X11SessionOptions options;
    options.windowManager = false;
    tervalin::testing::X11Session display(options);
    auto permissions = services({display.display(), "", ""});
    EXPECT_TRUE(permissions.preflightScreenCaptureAccess());
    EXPECT_TRUE(permissions.requestScreenCaptureAccess());

    // Asked again and again: once the server is gone the grant is too. (Its
    // display number stays taken meanwhile: no other test's server answers.)
    display.endServer();
    EXPECT_TRUE(eventually([&] { return !permissions.requestScreenCaptureAccess(); }));
}

// The application asks every second from its main thread: a server that
// hangs must never hold that thread.
TEST(X11CaptureWatchTest, AStoppedServerNeverHoldsUpTheCallerWhichKeepsTheLastAnswer)
{
    if (auto reason = tervalin::testing::X11Session::skipReason())
        GTEST_SKIP() << *reason;
    tervalin::testing::X11SessionOptions options;
    options.windowManager = false;
    tervalin::testing::X11Session display(options);
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    auto watch = std::make_unique<X11CaptureWatch>(display.display(), X11CaptureWatch::Timing{milliseconds(20), milliseconds(100)});
    ASSERT_TRUE(watch->allowsCapture());

    ::kill(display.serverProcess(), SIGSTOP);
    milliseconds longest{0};
    const auto until = Clock::now() + milliseconds(600);
    while (Clock::now() < until) {
        watch->checkNow();
        const auto asked = Clock::now();
        EXPECT_TRUE(watch->allowsCapture()) << "a busy server takes nothing away";
        longest = std::max(longest, std::chrono::duration_cast<milliseconds>(Clock::now() - asked));
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_LT(longest, milliseconds(50));

    // Nor does letting it go wait on the server.
    const auto dropped = Clock::now();
    watch.reset();
    EXPECT_LT(Clock::now() - dropped, milliseconds(50));
    ::kill(display.serverProcess(), SIGCONT);
}

TEST_F(LinuxPermissionServicesTest, OpensTheDesktopsSettingsProgramForAPrivacyPane)
{
    testing::TemporaryDirectory bin;
    const auto program = bin.addFile("gnome-control-center", std::filesystem::perms::owner_all);
    auto permissions = services({"", "ubuntu:GNOME", bin.path().string()});
    permissions.openSettingsURL(accessibilityPane);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].executable, program);
    EXPECT_EQ(launched[0].arguments, std::vector<std::string>{"privacy"});
}

TEST_F(LinuxPermissionServicesTest, APaneWithoutCounterpartOpensNothingAndSaysSo)
{
    ScopedLogCapture capture;
    auto permissions = services({"", "KDE", "/usr/bin:/bin"});
    permissions.openSettingsURL(accessibilityPane);
    EXPECT_TRUE(launched.empty());
    const auto records = capture.records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const LogRecord& record) {
        return record.level == LogLevel::notice && record.message.find(accessibilityPane) != std::string::npos &&
               record.message.find("nothing opened") != std::string::npos;
    }));
}

TEST(DetachedLauncherTest, RunsTheProgramOnItsOwnAndLogsOneThatCannotStart)
{
    ScopedLogCapture capture;
    const auto launch = LinuxPermissionServices::detachedLauncher(std::make_shared<LinuxProcessRunner>());

    testing::TemporaryDirectory directory;
    const auto marker = directory.path() / "ran";
    ProcessSpec touch;
    touch.executable = "touch";
    touch.arguments = {marker.string()};
    launch(touch);
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(marker); }));

    ProcessSpec absent;
    absent.executable = directory.path() / "no-such-settings-program";
    launch(absent);
    EXPECT_TRUE(eventually([&] {
        const auto records = capture.records();
        return std::any_of(records.begin(), records.end(), [&](const LogRecord& record) {
            return record.level == LogLevel::error && record.message.find("could not start") != std::string::npos &&
                   record.message.find("no-such-settings-program") != std::string::npos;
        });
    }));
}

} // namespace
} // namespace platform
