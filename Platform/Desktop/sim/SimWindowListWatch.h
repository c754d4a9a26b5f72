// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/WindowListWatch.h"
#include "Platform/Desktop/sim/SimObserverList.h"

namespace platform {

// The window-list announcements of a scripted desktop: the script says
// when its windows changed.
class SimWindowListWatch final : public WindowListWatch {
public:
    Subscription observeWindowListChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) override;

    // --- The script: the windows changed.
    void announceChange() const;
    std::size_t observerCount() const { return observers_.count(); }

private:
    SimObserverList<> observers_;
};

} // namespace platform
