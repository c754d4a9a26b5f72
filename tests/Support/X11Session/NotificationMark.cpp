// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotificationMark.h"

#include <utility>

namespace tervalin::testing {

// Counts in marked_ each run of its handler on the queue; caughtUp() posts and waits for that
// count to rise, twice in turn.
NotificationMark::NotificationMark(platform::Notify& notify, std::shared_ptr<platform::Queue> queue, std::string name)
    : notify_(notify), name_(std::move(name)),
      marks_(notify_.registerHandler(name_, std::move(queue), [this] { ++marked_; }))
{
}

bool NotificationMark::caughtUp(WaitSite site)
{
    for (int round = 0; round < 2; ++round) {
        // Read before posting: a mark handled at once would otherwise already be counted, and the
        // wait would fail.
        const int before = marked_;
        notify_.post(name_);
        if (!eventually([&] { return marked_ > before; }, X11Session::startLimit, site))
            return false;
    }
    return true;
}

} // namespace tervalin::testing
