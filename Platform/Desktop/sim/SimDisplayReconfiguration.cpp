// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"

#include <utility>

namespace platform {

// Plays display changes without keeping any arrangement: reconfigure() builds the notices and
// post() hands each one to the observer list.
Subscription SimDisplayReconfiguration::observeReconfiguration(
    std::shared_ptr<Queue> queue, std::function<void(const DisplayReconfigurationNotice&)> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

void SimDisplayReconfiguration::reconfigure(const std::vector<DisplayID>& displays, std::uint32_t changeFlags)
{
    for (DisplayID display : displays)
        post({display, DisplayChangeFlags::beginConfiguration});
    // The begin bit is masked out of the caller's flags so that a result notice cannot be mistaken
    // for another begin.
    for (DisplayID display : displays)
        post({display, changeFlags & ~DisplayChangeFlags::beginConfiguration});
}

void SimDisplayReconfiguration::post(const DisplayReconfigurationNotice& notice) { observers_.notify(notice); }

} // namespace platform
