// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DockNotifications.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// The Dock of a simulated session: records every notification it receives.
// A script can make the Dock's call impossible to find, as on a system
// whose Dock no longer offers it.
class SimDockNotifications final : public DockNotifications {
public:
    struct Sent {
        std::string name;
        std::int32_t argument = 0;

        bool operator==(const Sent&) const = default;
    };

    SimDockNotifications() = default;
    SimDockNotifications(const SimDockNotifications&) = delete;
    SimDockNotifications& operator=(const SimDockNotifications&) = delete;

    bool send(std::string_view name, std::int32_t argument) override;

    // --- The script.
    void setCallAvailable(bool available);

    // --- What happened: every notification the Dock received, in order.
    std::vector<Sent> sent() const;

private:
    mutable std::mutex mutex_;
    bool available_ = true;
    std::vector<Sent> sent_;
};

} // namespace platform
