// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Platform/Desktop/Contract/ContractDesktop.h"

#include "Platform/Desktop/sim/SimDesktop.h"

namespace platform::contract {

// Implements the contract on a SimDesktop held by value, so the facilities are reached through
// this object and should not be used after it is gone. The scripted actions and the getters work
// on that same desktop, which is how a test sees an action's result.
class SimContractDesktop final : public ContractDesktop {
public:
    explicit SimContractDesktop(const ContractDesktopOptions& options);

    Accessibility& accessibility() override { return desktop_.accessibility(); }
    const WindowServerList& windowServer() override { return desktop_.windowServer(); }
    const DisplayList& displays() override { return desktop_.displays(); }
    // The simulated display list also serves as the source of reconfiguration notices.
    DisplayReconfiguration& displayReconfiguration() override { return desktop_.displays(); }

    StartedApplication start(const std::string& name, const std::vector<AccessibilityFrame>& frames) override;
    void close(std::uint32_t window) override;
    void kill(pid_t application) override;
    void reserveTopOfFirstDisplay(int height) override;
    void disconnectDisplay(std::size_t index) override;
    // The simulation keeps no log here, so failure messages get an empty string.
    std::string logs() const override { return {}; }

private:
    SimDesktop desktop_;
};

} // namespace platform::contract
