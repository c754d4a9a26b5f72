#pragma once

#include "Platform/ProcessTable/ProcessTable.h"

#include <filesystem>
#include <functional>

namespace platform {

// Signals through a pidfd, after checking that the pid still names the
// process the user chose: the pidfd pins that process, and its start time,
// read after opening it, must still be the remembered one. A pid reused in
// the meantime is never signalled.
class PidfdProcessControl final : public ProcessControl {
public:
    // The call that finally sends a signal through a pidfd; tests watch it.
    using SignalSender = std::function<int(int pidfd, int signal)>;

    explicit PidfdProcessControl(std::filesystem::path procRoot = "/proc", SignalSender sender = {});

    SignalOutcome sendSignal(const ProcessIdentity& identity, int signal) override;
    bool setPriority(pid_t pid, int value) override;

private:
    std::filesystem::path procRoot_;
    SignalSender sender_;
};

} // namespace platform
