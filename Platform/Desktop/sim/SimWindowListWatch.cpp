// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimWindowListWatch.h"

namespace platform {

Subscription SimWindowListWatch::observeWindowListChanges(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

void SimWindowListWatch::announceChange() const { observers_.notify(); }

} // namespace platform
