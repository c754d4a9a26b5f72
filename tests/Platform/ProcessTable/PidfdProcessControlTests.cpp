// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcfsProcessTable.h"
#include "Platform/ProcessTable/linux/PidfdProcessControl.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

using testing::ChildProcess;

// The signal seam, watched: every call is counted, then really sent.
struct SignalSpy {
    std::vector<int> signals;
    // The returned function refers to this object, so the spy must outlive the control that holds
    // it. The tests declare the spy first, which destroys it last.
    PidfdProcessControl::SignalSender sender()
    {
        return [this](int pidfd, int signal) {
            signals.push_back(signal);
            return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0U));
        };
    }
};

// Reads the pid's present start time, which together with the pid tells one process from a later
// one under the same number. If the process cannot be read, the start time is 0.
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
    EXPECT_EQ(control.sendSignal(identity, SIGTERM), ControlOutcome::done);
    // The child never ends by itself, so this wait returns only once a signal has killed it, and
    // the status tells which one.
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
    // Reaping is what removes the process: until then the killed child would keep its pid as a
    // zombie.
    child.reap();
    EXPECT_EQ(control.sendSignal(identity, SIGTERM), ControlOutcome::gone);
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
    EXPECT_EQ(control.sendSignal(identity, SIGTERM), ControlOutcome::gone);
    // The spy shows that the mismatch was noticed before the sender was called, not after a signal
    // had gone out.
    EXPECT_TRUE(spy.signals.empty());
}

TEST(PidfdProcessControlTest, PidsOfZeroOrLessAreNeverSignalled)
{
    SignalSpy spy;
    PidfdProcessControl control("/proc", spy.sender());
    // In kill() these values address groups: 0 the caller's own, -1 every process it may signal,
    // and -42 process group 42. Passed on unchecked, they could reach far more than one process.
    for (const pid_t pid : {0, -1, -42})
        EXPECT_EQ(control.sendSignal({pid, 0}, SIGTERM), ControlOutcome::gone);
    EXPECT_TRUE(spy.signals.empty());
}

TEST(PidfdProcessControlTest, APriorityReachesOnlyTheProcessThatWasChosen)
{
    PidfdProcessControl control;
    ChildProcess child(testing::sleepForever);
    const ProcessIdentity identity = identityOf(child.pid());
    // 10 is a nice value, so this lowers the child's priority from the usual 0, which needs no
    // special rights.
    EXPECT_EQ(control.setPriority(identity, 10), ControlOutcome::done);
    errno = 0;
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(child.pid())), 10);

    // As if the pid had been handed on: nothing changes.
    ProcessIdentity other = identity;
    other.startTicks += 1;
    EXPECT_EQ(control.setPriority(other, 15), ControlOutcome::gone);
    // Still 10 and not 15, so the refusal came before any change to the process that now has the
    // pid.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(child.pid())), 10);
    // Raising it back needs rights an ordinary user lacks.
    if (::geteuid() != 0) {
        EXPECT_EQ(control.setPriority(identity, 0), ControlOutcome::refused);
    }

    EXPECT_EQ(control.setPriority({0, 0}, 10), ControlOutcome::gone);
    ChildProcess gone([] {});
    // The identity has to be taken before the reap. The child may already have ended by then, but
    // as a zombie it can still be read; afterwards identityOf would fall back to a start time of
    // 0.
    const ProcessIdentity goneIdentity = identityOf(gone.pid());
    gone.reap();
    EXPECT_EQ(control.setPriority(goneIdentity, 10), ControlOutcome::gone);
}

} // namespace
} // namespace platform
