// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11Workspace.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/ProcessTable/linux/ProcStartTicks.h"
#include "Platform/X11/X11Properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// Runs a live X session per test and checks how its windows turn into running applications and
// which permissions the X11 trust object reports. The fixture builds the session, and
// startRecorder puts clients into it one after another, waiting for the active window to follow.
// The objects under test open their own connections from the display name, so a change made by a
// client or by the test reaches them a little later. That is why the tests poll with eventually
// before they compare exact values.
class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the bodies may use session_ without
        // asking whether it holds a session.
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    // Waits until the new client's class is the active one before it returns, so callers know that
    // the recorder started last is frontmost. The check is EXPECT and not ASSERT because ASSERT
    // needs a function that returns void.
    pid_t startRecorder(const std::string& name)
    {
        const pid_t pid =
            session_->startKeyRecorder(name, name, session_->directory() / (name + ".log")).pid();
        EXPECT_TRUE(session_->waitForActiveClass(name)) << session_->logs();
        return pid;
    }

    // Empty until SetUp has found that a session can run here.
    std::optional<X11Session> session_;
};

TEST_F(X11DesktopTest, TheFrontmostApplicationFollowsTheActiveWindowAndObserversHearEachChange)
{
    X11Workspace workspace(session_->display());
    // No client has been started yet, so there is no active window to name an application.
    EXPECT_FALSE(workspace.frontmostApplication().has_value());
    auto queue = std::make_shared<SerialQueueThread>("workspace-test");
    // The observer appends on the queue's thread while the test reads, so both sides take this
    // lock. The mutex and the vector stand before the subscription and are therefore destroyed
    // after it.
    std::mutex mutex;
    std::vector<std::optional<RunningApplication>> heard;
    auto subscription = workspace.observeApplicationActivation(queue, [&](const std::optional<RunningApplication>& a) {
        std::lock_guard lock(mutex);
        heard.push_back(a);
    });

    // Compares the latest value alone, so a change announced twice does no harm. The lock is taken
    // afresh at each poll, which lets the observer append in between.
    const auto lastHeard = [&](const RunningApplication& application) {
        return eventually([&] {
            std::lock_guard lock(mutex);
            return !heard.empty() && heard.back() == application;
        });
    };
    // Without a desktop entry the class names the application; the process
    // is the one that made the window (its pid and start time), and runs
    // our program as this user.
    const auto recorder = X11Session::keyRecorderPath();
    const pid_t first = startRecorder("First");
    const RunningApplication firstApp{"First", "First", first, ApplicationActivationPolicy::regular, false,
                                      recorder, ::getuid(), std::nullopt, std::nullopt, processStartTicks(first)};
    // Heard before the second comes: the watch reads the frontmost
    // application when it hears of a change, and a busy machine's watch may
    // otherwise read it only once the second is frontmost.
    ASSERT_TRUE(lastHeard(firstApp));
    const pid_t second = startRecorder("Second");
    const RunningApplication secondApp{"Second", "Second", second, ApplicationActivationPolicy::regular, false,
                                       recorder, ::getuid(), std::nullopt, std::nullopt, processStartTicks(second)};
    ASSERT_TRUE(eventually([&] { return workspace.frontmostApplication() == secondApp; }));
    // The order here is First then Second although Second is frontmost: the list does not lead
    // with the active application.
    EXPECT_EQ(workspace.runningApplications(), (std::vector{firstApp, secondApp}));
    ASSERT_TRUE(lastHeard(secondApp));
    std::lock_guard lock(mutex);
    // The very first value heard is First, so subscribing while nothing was active did not
    // announce an empty application.
    EXPECT_EQ(heard.front(), firstApp);
}

TEST_F(X11DesktopTest, AnApplicationWithADesktopEntryCarriesTheIconItNames)
{
    // The entries are given here rather than read from the machine, so its installed programs do
    // not matter. They cover a theme icon's name, a path and no icon; "Other", started below, has
    // no entry.
    const DesktopEntryIndex index({
        {"org.tervalin.test.Painter", "Painter", "Painter", "applications-graphics"},
        {"org.tervalin.test.Viewer", "Viewer", "Viewer", "/opt/viewer/viewer.png"},
        {"org.tervalin.test.Plain", "Plain", "Plain", std::nullopt},
    });
    const auto connection = X11Connection::open(session_->display());
    X11RunningApplications running(std::make_shared<X11ClientList>(connection),
                                   std::make_shared<X11ApplicationDirectory>(connection, index));
    const pid_t painterPid = startRecorder("Painter");
    const pid_t viewerPid = startRecorder("Viewer");
    const pid_t plainPid = startRecorder("Plain");
    const pid_t otherPid = startRecorder("Other");

    std::vector<RunningApplication> applications;
    // The assignment inside the condition keeps the very list that had four applications, and the
    // checks below read that one.
    ASSERT_TRUE(eventually([&] { return (applications = running.all()).size() == 4; }));
    auto iconOf = [&](pid_t pid) {
        // A missing process gives the text "not running" rather than an empty value; otherwise the
        // two checks for no icon would also pass for an application that was never listed.
        const auto found = std::find_if(applications.begin(), applications.end(),
                                        [&](const RunningApplication& application) {
                                            return application.processIdentifier == pid;
                                        });
        return found == applications.end() ? std::optional<std::string>("not running") : found->icon;
    };
    EXPECT_EQ(iconOf(painterPid), "applications-graphics") << "an icon of the theme";
    EXPECT_EQ(iconOf(viewerPid), "/opt/viewer/viewer.png") << "a file";
    EXPECT_EQ(iconOf(plainPid), std::nullopt) << "its entry names none";
    EXPECT_EQ(iconOf(otherPid), std::nullopt) << "no entry";
    EXPECT_EQ(running.withProcess(painterPid)->icon, "applications-graphics");
}

TEST_F(X11DesktopTest, AWindowForwardedFromAnotherMachineHasNoProcessHere)
{
    const auto connection = X11Connection::open(session_->display());
    X11RunningApplications running(std::make_shared<X11ClientList>(connection),
                                   std::make_shared<X11ApplicationDirectory>(connection, DesktopEntryIndex()));
    // As ssh -X shows one: the window's connection is the local ssh client
    // (this test here), and the window says it comes from another machine,
    // claiming a pid of that machine's that names a process here too.
    auto& own = *session_->connection();
    xcb_connection_t* c = own.get();
    const X11Properties properties(own);
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, own.root(), 40, 40, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // Class, machine and pid are set before the window is mapped, so they are there when the
    // window manager first takes it up.
    properties.setWindowClass(window, {"remote", "Remote"});
    properties.setUtf8(window, "WM_CLIENT_MACHINE", "build-server.example.org");
    // This pid is alive on this machine, so a lookup by pid alone would wrongly match the window
    // to the test process.
    properties.setCardinals(window, "_NET_WM_PID", {static_cast<std::uint32_t>(::getpid())});
    xcb_map_window(c, window);
    own.flush();
    const pid_t localPid = startRecorder("Local");

    std::vector<RunningApplication> applications;
    ASSERT_TRUE(eventually([&] { return (applications = running.all()).size() == 2; }));
    const auto remote = std::find_if(applications.begin(), applications.end(),
                                     [](const RunningApplication& a) { return a.bundleIdentifier == "Remote"; });
    ASSERT_NE(remote, applications.end());
    // Zero says that no local process stands behind the window, although it claims a pid.
    EXPECT_EQ(remote->processIdentifier, 0);
    EXPECT_EQ(remote->remoteMachine, "build-server.example.org");
    const auto local = std::find_if(applications.begin(), applications.end(),
                                    [](const RunningApplication& a) { return a.bundleIdentifier == "Local"; });
    ASSERT_NE(local, applications.end());
    // The local client is the contrast: it keeps its real pid and names no remote machine.
    EXPECT_EQ(local->remoteMachine, std::nullopt);
    EXPECT_EQ(local->processIdentifier, localPid);
}

TEST_F(X11DesktopTest, AccessibilityAndInputMonitoringAreGrantedWhereXInputAndXTestAnswer)
{
    X11ProcessTrust trust(session_->display());
    EXPECT_TRUE(trust.isAccessibilityTrusted());
    EXPECT_TRUE(trust.preflightListenEventAccess());
    // No server is expected under this display name: a connection that cannot be made must read as
    // "not granted", for the plain query and for the request alike.
    X11ProcessTrust nowhere(":65000");
    EXPECT_FALSE(nowhere.isAccessibilityTrusted());
    EXPECT_FALSE(nowhere.requestListenEventAccess());
}

} // namespace
} // namespace platform
