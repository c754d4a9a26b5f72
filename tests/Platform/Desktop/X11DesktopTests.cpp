#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Desktop/x11/X11Workspace.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    pid_t startRecorder(const std::string& name)
    {
        const pid_t pid =
            session_->startKeyRecorder(name, name, session_->directory() / (name + ".log")).pid();
        EXPECT_TRUE(session_->waitForActiveClass(name)) << session_->logs();
        return pid;
    }

    std::optional<X11Session> session_;
};

TEST_F(X11DesktopTest, TheFrontmostApplicationFollowsTheActiveWindowAndObserversHearEachChange)
{
    X11Workspace workspace(session_->display());
    EXPECT_FALSE(workspace.frontmostApplication().has_value());
    auto queue = std::make_shared<SerialQueueThread>("workspace-test");
    std::mutex mutex;
    std::vector<std::optional<RunningApplication>> heard;
    auto subscription = workspace.observeApplicationActivation(queue, [&](const std::optional<RunningApplication>& a) {
        std::lock_guard lock(mutex);
        heard.push_back(a);
    });

    const pid_t first = startRecorder("First");
    const pid_t second = startRecorder("Second");
    // Without a desktop entry the class names the application; the process
    // is the one that made the window, and runs our program as this user.
    const auto recorder = X11Session::keyRecorderPath();
    const RunningApplication secondApp{"Second", "Second", second, ApplicationActivationPolicy::regular, false,
                                       recorder, ::getuid()};
    ASSERT_TRUE(eventually([&] { return workspace.frontmostApplication() == secondApp; }));
    const RunningApplication firstApp{"First", "First", first, ApplicationActivationPolicy::regular, false,
                                      recorder, ::getuid()};
    EXPECT_EQ(workspace.runningApplications(), (std::vector{firstApp, secondApp}));
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return !heard.empty() && heard.back() == secondApp;
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(heard.front(), firstApp);
}

TEST_F(X11DesktopTest, AccessibilityAndInputMonitoringAreGrantedWhereXInputAndXTestAnswer)
{
    X11ProcessTrust trust(session_->display());
    EXPECT_TRUE(trust.isAccessibilityTrusted());
    EXPECT_TRUE(trust.preflightListenEventAccess());
    X11ProcessTrust nowhere(":65000");
    EXPECT_FALSE(nowhere.isAccessibilityTrusted());
    EXPECT_FALSE(nowhere.requestListenEventAccess());
}

} // namespace
} // namespace platform
