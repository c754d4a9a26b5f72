#include "Platform/ProcessTable/linux/PidfdProcessControl.h"

#include "Platform/ProcessTable/linux/ProcStartTicks.h"

#include <cerrno>
#include <iterator>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

int openPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0U)); }

int signalThroughPidfd(int pidfd, int signal)
{
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0U));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

PidfdProcessControl::PidfdProcessControl(std::filesystem::path procRoot, SignalSender sender)
    : procRoot_(std::move(procRoot)), sender_(sender ? std::move(sender) : SignalSender(signalThroughPidfd))
{
}

SignalOutcome PidfdProcessControl::sendSignal(const ProcessIdentity& identity, int signal)
{
    // 0 and -1 would reach our own process group or every process we may
    // signal.
    if (identity.pid <= 0)
        return SignalOutcome::gone;
    const Descriptor pidfd(openPidfd(identity.pid));
    if (pidfd.get() < 0)
        return errno == ESRCH ? SignalOutcome::gone : SignalOutcome::refused;
    // Read only now that the pidfd holds the process: what it says is about
    // the process the pidfd will signal.
    if (processStartTicks(identity.pid, procRoot_) != identity.startTicks)
        return SignalOutcome::gone;
    if (sender_(pidfd.get(), signal) == 0)
        return SignalOutcome::sent;
    return errno == ESRCH ? SignalOutcome::gone : SignalOutcome::refused;
}

bool PidfdProcessControl::setPriority(pid_t pid, int value)
{
    if (pid <= 0)
        return false;
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), value) == 0;
}

} // namespace platform
