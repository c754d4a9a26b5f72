#include "Platform/UI/sim/SimKeyDownMonitors.h"

#include <algorithm>

namespace platform {

Subscription SimKeyDownMonitors::addLocalMonitor(Handler handler)
{
    if (refuses_)
        return {};
    auto entry = std::make_shared<Entry>(Entry{std::move(handler)});
    entries_->push_back(entry);
    return Subscription([entries = std::weak_ptr<Entries>(entries_), weak = std::weak_ptr<Entry>(entry)] {
        auto list = entries.lock();
        if (auto current = weak.lock(); list && current)
            std::erase(*list, current);
    });
}

bool SimKeyDownMonitors::press(const KeyDownEvent& event)
{
    // Copied: a handler may remove its own monitor.
    const Entries entries = *entries_;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if ((*it)->handler(event))
            return true;
    }
    return false;
}

std::size_t SimKeyDownMonitors::monitorCount() const { return entries_->size(); }

} // namespace platform
