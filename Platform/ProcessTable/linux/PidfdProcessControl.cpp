// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/PidfdProcessControl.h"

#include "Platform/ProcessTable/linux/ProcStartTicks.h"

#include <cerrno>
#include <iterator>

#include <poll.h>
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

std::variant<int, ControlOutcome> PidfdProcessControl::openChecked(const ProcessIdentity& identity) const
{
    // 0 and -1 would reach our own process group or every process we may
    // signal.
    if (identity.pid <= 0)
        return ControlOutcome::gone;
    const int pidfd = openPidfd(identity.pid);
    if (pidfd < 0)
        return errno == ESRCH ? ControlOutcome::gone : ControlOutcome::refused;
    // Read only now that the pidfd holds the process: what it says is about
    // the process the pidfd will reach.
    if (processStartTicks(identity.pid, procRoot_) != identity.startTicks) {
        close(pidfd);
        return ControlOutcome::gone;
    }
    return pidfd;
}

ControlOutcome PidfdProcessControl::sendSignal(const ProcessIdentity& identity, int signal)
{
    const auto opened = openChecked(identity);
    if (const auto* outcome = std::get_if<ControlOutcome>(&opened))
        return *outcome;
    const Descriptor pidfd(std::get<int>(opened));
    if (sender_(pidfd.get(), signal) == 0)
        return ControlOutcome::done;
    return errno == ESRCH ? ControlOutcome::gone : ControlOutcome::refused;
}

ControlOutcome PidfdProcessControl::setPriority(const ProcessIdentity& identity, int value)
{
    const auto opened = openChecked(identity);
    if (const auto* outcome = std::get_if<ControlOutcome>(&opened))
        return *outcome;
    const Descriptor pidfd(std::get<int>(opened));
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(identity.pid), value) != 0)
        return errno == ESRCH ? ControlOutcome::gone : ControlOutcome::refused;
    // A pidfd reads as ready once its process has ended: ended before the
    // call, the pid may have named another process by then.
    pollfd ended{pidfd.get(), POLLIN, 0};
    return ::poll(&ended, 1, 0) == 1 ? ControlOutcome::gone : ControlOutcome::done;
}

} // namespace platform
