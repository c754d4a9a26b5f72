// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/LinuxPermissionServices.h"
#include "tests/Support/TestMain/RegisteredWaits.h"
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
#include <future>
#include <map>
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

// The capture watches' threads of this process and how often each has
// woken so far: its context switches, only those where it went to sleep
// (voluntary) or all of them.
std::map<long, long> captureWatchWakeUps(bool voluntaryOnly = false)
{
    std::map<long, long> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != "capture-watch")
            continue;
        long total = 0;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") ||
                (!voluntaryOnly && line.starts_with("nonvoluntary_ctxt_switches:")))
                total += std::stol(line.substr(line.find(':') + 1));
        }
        threads[std::stol(task.path().filename().string())] = total;
    }
    return threads;
}

// The thread of the watch made last: the one of `now` that `before` lacks.
long newWatchThread(const std::map<long, long>& before, const std::map<long, long>& now)
{
    long thread = 0;
    for (const auto& [id, wakeUps] : now) {
        if (!before.contains(id))
            thread = id;
    }
    return thread;
}

long wakeUpsOf(long thread, bool voluntaryOnly = false)
{
    const auto threads = captureWatchWakeUps(voluntaryOnly);
    const auto found = threads.find(thread);
    return found == threads.end() ? -1 : found->second;
}

// The application asks every second from its main thread: a server that
// hangs must never hold that thread, nor the one that lets the watch go.
// Each question waits for its answer far longer than this test waits for
// anything, so a call that waited on the server would not come back while
// the server is stopped.
TEST(X11CaptureWatchTest, AStoppedServerNeverHoldsUpTheCaller)
{
    if (auto reason = tervalin::testing::X11Session::skipReason())
        GTEST_SKIP() << *reason;
    tervalin::testing::X11SessionOptions options;
    options.windowManager = false;
    tervalin::testing::X11Session display(options);
    using std::chrono::milliseconds;
    auto watch = std::make_unique<X11CaptureWatch>(display.display(),
                                                   X11CaptureWatch::Timing{milliseconds(20), std::chrono::hours(1)});
    ASSERT_TRUE(eventually([&] { return watch->allowsCapture(); }));

    ::kill(display.serverProcess(), SIGSTOP);
    auto calls = std::async(std::launch::async, [&] {
        bool allowed = true;
        for (int round = 0; round < 50; ++round) {
            watch->checkNow();
            allowed = watch->allowsCapture() && allowed;
        }
        watch.reset();
        return allowed;
    });
    const bool returned =
        tervalin::testing::waitForFuture(calls, tervalin::testing::X11Session::startLimit, "the calls' return");
    ::kill(display.serverProcess(), SIGCONT);
    EXPECT_TRUE(returned) << "a call waited on the stopped server";
    EXPECT_TRUE(calls.get()) << "a busy server takes nothing away";
}

// A question that the server leaves unanswered past its deadline keeps the
// last answer. With the server stopped, the watch's thread sleeps twice for
// each question that runs out (its wait for the answer, then its wait
// before it looks again): many sleeps after a request, questions have run
// out.
TEST(X11CaptureWatchTest, AQuestionLeftUnansweredKeepsTheLastAnswer)
{
    if (auto reason = tervalin::testing::X11Session::skipReason())
        GTEST_SKIP() << *reason;
    tervalin::testing::X11SessionOptions options;
    options.windowManager = false;
    tervalin::testing::X11Session display(options);
    using std::chrono::milliseconds;
    const auto others = captureWatchWakeUps();
    X11CaptureWatch watch(display.display(), X11CaptureWatch::Timing{milliseconds(20), milliseconds(20)});
    ASSERT_TRUE(eventually([&] { return watch.allowsCapture(); }));
    const long thread = newWatchThread(others, captureWatchWakeUps());
    ASSERT_NE(thread, 0);

    ::kill(display.serverProcess(), SIGSTOP);
    const long before = wakeUpsOf(thread, true);
    watch.checkNow();
    const bool ranOut = eventually([&] { return wakeUpsOf(thread, true) >= before + 8; });
    const bool allowed = watch.allowsCapture();
    ::kill(display.serverProcess(), SIGCONT);
    ASSERT_TRUE(ranOut) << "the watch's thread slept " << wakeUpsOf(thread, true) - before << " times";
    EXPECT_TRUE(allowed) << "a busy server takes nothing away";
}

// What a connection may read does not change while it lasts: a connected
// watch sleeps until it is asked again or the server goes, however short
// its interval. A watch that cannot connect tries again every interval: its
// thread's sleeps count the intervals that pass meanwhile.
TEST(X11CaptureWatchTest, AConnectedWatchAsksAgainOnlyWhenAsked)
{
    if (auto reason = tervalin::testing::X11Session::skipReason())
        GTEST_SKIP() << *reason;
    tervalin::testing::X11SessionOptions options;
    options.windowManager = false;
    tervalin::testing::X11Session display(options);
    using std::chrono::milliseconds;
    const X11CaptureWatch::Timing timing{milliseconds(10), milliseconds(1000)};
    const auto others = captureWatchWakeUps();
    X11CaptureWatch watch(display.display(), timing);
    ASSERT_TRUE(watch.allowsCapture());
    const long connected = newWatchThread(others, captureWatchWakeUps());
    ASSERT_NE(connected, 0);
    const auto withConnected = captureWatchWakeUps();
    // No server listens on this number.
    X11CaptureWatch unconnected(":64999", timing);
    EXPECT_FALSE(unconnected.allowsCapture());
    const long clock = newWatchThread(withConnected, captureWatchWakeUps());
    ASSERT_NE(clock, 0);

    const long settled = wakeUpsOf(connected);
    const long ticks = wakeUpsOf(clock, true);
    ASSERT_TRUE(eventually([&] { return wakeUpsOf(clock, true) >= ticks + 50; }));
    const long resting = wakeUpsOf(connected) - settled;
    // A request shows that the thread is there to be woken.
    watch.checkNow();
    EXPECT_TRUE(eventually([&] { return wakeUpsOf(connected) > settled + resting; })) << "a request wakes it";
    EXPECT_LE(resting, 3) << "woke " << resting << " times in 50 intervals with nothing to ask";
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
