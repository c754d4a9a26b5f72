// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimObserverList.h"

#include <cstdint>
#include <vector>

namespace platform {

// Display changes played by a script. As on the real system, one change is
// announced to every observer as a begin notice for each affected display,
// then one notice per display with what changed.
class SimDisplayReconfiguration final : public DisplayReconfiguration {
public:
    [[nodiscard]] Subscription observeReconfiguration(
        std::shared_ptr<Queue> queue, std::function<void(const DisplayReconfigurationNotice&)> handler) override;

    // One change of the given displays: the begin notices, then `changeFlags`
    // for each display.
    void reconfigure(const std::vector<DisplayID>& displays, std::uint32_t changeFlags);
    // A single notice, as an odd system might send it.
    void post(const DisplayReconfigurationNotice& notice);

    std::size_t observerCount() const { return observers_.count(); }

private:
    SimObserverList<DisplayReconfigurationNotice> observers_;
};

} // namespace platform
