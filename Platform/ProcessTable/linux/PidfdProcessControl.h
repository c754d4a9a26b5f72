// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/ProcessTable/ProcessTable.h"

#include <filesystem>
#include <functional>
#include <variant>

namespace platform {

// Acts through a pidfd, after checking that the pid still names the process
// the user chose: the pidfd pins that process, and its start time, read
// after opening it, must still be the remembered one. A pid reused in the
// meantime is never signalled. A priority has no call through a pidfd: it is
// set by pid while the pidfd holds the checked process, and the pidfd says
// afterwards whether that process was still there when it was set.
class PidfdProcessControl final : public ProcessControl {
public:
    // The call that finally sends a signal through a pidfd; tests watch it.
    using SignalSender = std::function<int(int pidfd, int signal)>;

    explicit PidfdProcessControl(std::filesystem::path procRoot = "/proc", SignalSender sender = {});

    ControlOutcome sendSignal(const ProcessIdentity& identity, int signal) override;
    ControlOutcome setPriority(const ProcessIdentity& identity, int value) override;

private:
    // The process's pidfd once it is checked to be the remembered one; the
    // outcome when it is not.
    std::variant<int, ControlOutcome> openChecked(const ProcessIdentity& identity) const;

    std::filesystem::path procRoot_;
    SignalSender sender_;
};

} // namespace platform
