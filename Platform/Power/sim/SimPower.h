// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Power/Power.h"

#include <mutex>
#include <set>
#include <vector>

namespace platform {

// Power that only records: every action asked for, in order, carried out
// unless the test refuses it. Nothing happens to the machine.
class SimPower final : public Power {
public:
    PowerResult perform(PowerAction action) override;

    // The action fails from now on, with this reason.
    void refuse(PowerAction action);
    std::vector<PowerAction> performed() const;

private:
    mutable std::mutex mutex_;
    std::set<PowerAction> refused_;
    std::vector<PowerAction> performed_;
};

} // namespace platform
