// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/LinuxPermissionServices.h"
#include "Platform/Permissions/linux/X11CaptureWatch.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "X11Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using tervalin::testing::eventually;

TEST(LinuxPermissionServicesTest, WithoutADisplayScreenCaptureIsNotGrantedAndARequestCannotChangeThat)
{
    for (const char* display : {"", ":64999", "unix:/nonexistent/socket"}) {
        LinuxPermissionServices permissions(display);
        EXPECT_FALSE(permissions.preflightScreenCaptureAccess()) << display;
        EXPECT_FALSE(permissions.requestScreenCaptureAccess()) << display;
    }
}

TEST(LinuxPermissionServicesTest, ScreenCaptureIsGrantedWhileTheDisplayHandsOutItsPixels)
{
    if (auto reason = tervalin::testing::X11Session::skipReason())
        GTEST_SKIP() << *reason;
    tervalin::testing::X11SessionOptions options;
    options.windowManager = false;
    tervalin::testing::X11Session display(options);
    LinuxPermissionServices permissions(display.display());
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
    // A question that waited for its answer would take the whole deadline
    // or, with the server stopped, for ever; a busy machine makes a call
    // that waits for nothing take a small part of it. The questions asked
    // meanwhile run out three times over.
    const auto deadline = milliseconds(1000);
    auto watch = std::make_unique<X11CaptureWatch>(display.display(), X11CaptureWatch::Timing{milliseconds(20), deadline});
    // On a busy machine the first answer may take longer than the deadline,
    // which then answers no until the server's yes comes.
    ASSERT_TRUE(eventually([&] { return watch->allowsCapture(); }));

    ::kill(display.serverProcess(), SIGSTOP);
    milliseconds longest{0};
    const auto until = Clock::now() + 3 * deadline;
    while (Clock::now() < until) {
        watch->checkNow();
        const auto asked = Clock::now();
        EXPECT_TRUE(watch->allowsCapture()) << "a busy server takes nothing away";
        longest = std::max(longest, std::chrono::duration_cast<milliseconds>(Clock::now() - asked));
        std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_LT(longest, deadline / 2);

    // Nor does letting it go wait on the server.
    const auto dropped = Clock::now();
    watch.reset();
    EXPECT_LT(Clock::now() - dropped, deadline / 2);
    ::kill(display.serverProcess(), SIGCONT);
}

// How often the watch's thread has woken so far: the context switches of
// this process's threads of that name.
long captureWatchWakeUps()
{
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != "capture-watch")
            continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// What a connection may read does not change while it lasts: a connected
// watch sleeps until it is asked again or the server goes, however short
// its interval.
TEST(X11CaptureWatchTest, AConnectedWatchAsksAgainOnlyWhenAsked)
{
    if (auto reason = tervalin::testing::X11Session::skipReason())
        GTEST_SKIP() << *reason;
    tervalin::testing::X11SessionOptions options;
    options.windowManager = false;
    tervalin::testing::X11Session display(options);
    using std::chrono::milliseconds;
    X11CaptureWatch watch(display.display(), X11CaptureWatch::Timing{milliseconds(10), milliseconds(1000)});
    ASSERT_TRUE(watch.allowsCapture());

    const long settled = captureWatchWakeUps();
    std::this_thread::sleep_for(milliseconds(500));
    const long resting = captureWatchWakeUps() - settled;
    // A request shows that the thread is there to be woken.
    watch.checkNow();
    EXPECT_TRUE(eventually([&] { return captureWatchWakeUps() > settled + resting; })) << "a request wakes it";
    EXPECT_LE(resting, 3) << "woke " << resting << " times in half a second with nothing to ask";
    EXPECT_TRUE(watch.allowsCapture());
}

// No desktop keeps settings for what an X11 session gives every client: the
// log says what provides each permission, in the words of the session, and
// names no other system's settings.
TEST(LinuxPermissionServicesTest, OpensNoSettingsAndSaysWhatProvidesEachPermission)
{
    ScopedLogCapture capture;
    LinuxPermissionServices permissions("");
    permissions.openSettings(PrivacyPermission::accessibility);
    permissions.openSettings(PrivacyPermission::inputMonitoring);
    permissions.openSettings(PrivacyPermission::screenRecording);
    std::vector<std::string> messages;
    for (const LogRecord& record : capture.records()) {
        if (record.category == "permissions" && record.level == LogLevel::notice)
            messages.push_back(record.message);
    }
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("XInput 2.2 and XTest"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("keyboard watch"), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("X display"), std::string::npos) << messages[2];
    for (const std::string& message : messages) {
        EXPECT_NE(message.find("none were opened"), std::string::npos) << message;
        EXPECT_EQ(message.find("x-apple"), std::string::npos) << message;
    }
}

} // namespace
} // namespace platform
