// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/WakeNotices.h"
#include "Platform/Desktop/sim/SimObserverList.h"

namespace platform {

// Sleep and wake played by a script: wake() tells every observer on its
// queue, once per wake.
class SimWakeNotices final : public WakeNotices {
public:
    [[nodiscard]] Subscription observeDidWake(std::shared_ptr<Queue> queue, std::function<void()> handler) override;

    void wake() { observers_.notify(); }

    std::size_t observerCount() const { return observers_.count(); }

private:
    SimObserverList<> observers_;
};

} // namespace platform
