#include "Platform/ProcessTable/linux/ProcfsProcessTable.h"
#include "Platform/ProcessTable/linux/PidfdProcessControl.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>

namespace platform {
namespace {

using testing::ChildProcess;

// The signal seam, watched: every call is counted, then really sent.
struct SignalSpy {
    std::vector<int> signals;
    PidfdProcessControl::SignalSender sender()
    {
        return [this](int pidfd, int signal) {
            signals.push_back(signal);
            return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0U));
        };
    }
};

ProcessIdentity identityOf(pid_t pid)
{
    ProcfsProcessTable table;
    const auto record = table.readProcess(pid);
    return record ? record->identity : ProcessIdentity{pid, 0};
}

TEST(PidfdProcessControlTest, ALiveChildGetsTheSignal)
{
    SignalSpy spy;
    PidfdProcessControl control("/proc", spy.sender());
    ChildProcess child(testing::sleepForever);
    const ProcessIdentity identity = identityOf(child.pid());
    EXPECT_EQ(control.sendSignal(identity, SIGTERM), SignalOutcome::sent);
    const int status = child.reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(spy.signals, std::vector<int>{SIGTERM});
}

TEST(PidfdProcessControlTest, AProcessThatEndedMeanwhileGetsNothing)
{
    SignalSpy spy;
    PidfdProcessControl control("/proc", spy.sender());
    ChildProcess child(testing::sleepForever);
    const ProcessIdentity identity = identityOf(child.pid());
    kill(child.pid(), SIGKILL);
    child.reap();
    EXPECT_EQ(control.sendSignal(identity, SIGTERM), SignalOutcome::gone);
    EXPECT_TRUE(spy.signals.empty());
}

TEST(PidfdProcessControlTest, APidNowNamingAnotherProcessGetsNothing)
{
    SignalSpy spy;
    PidfdProcessControl control("/proc", spy.sender());
    ChildProcess child(testing::sleepForever);
    ProcessIdentity identity = identityOf(child.pid());
    // As if the pid had been handed on: the process there started at
    // another time than the one remembered.
    identity.startTicks += 1;
    EXPECT_EQ(control.sendSignal(identity, SIGTERM), SignalOutcome::gone);
    EXPECT_TRUE(spy.signals.empty());
}

TEST(PidfdProcessControlTest, PidsOfZeroOrLessAreNeverSignalled)
{
    SignalSpy spy;
    PidfdProcessControl control("/proc", spy.sender());
    for (const pid_t pid : {0, -1, -42})
        EXPECT_EQ(control.sendSignal({pid, 0}, SIGTERM), SignalOutcome::gone);
    EXPECT_TRUE(spy.signals.empty());
}

TEST(PidfdProcessControlTest, LoweringTheOwnPriorityWorksAndAGonePidIsRefused)
{
    PidfdProcessControl control;
    ChildProcess child(testing::sleepForever);
    EXPECT_TRUE(control.setPriority(child.pid(), 10));
    errno = 0;
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(child.pid())), 10);
    EXPECT_FALSE(control.setPriority(0, 10));
    ChildProcess gone([] {});
    gone.reap();
    EXPECT_FALSE(control.setPriority(gone.pid(), 10));
}

} // namespace
} // namespace platform
