// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/sim/SimKeyDownMonitors.h"

#include <algorithm>

namespace platform {

namespace {

// Keeps key and modifier monitors in two separate lists and offers an event to the matching one
// from the newest entry to the oldest, within the caller's own call, until a handler returns true.
// Both kinds are added the same way: the list owns the entry, and the subscription holds weak
// pointers with which it erases it.
template <typename Entry, typename Handler>
Subscription addEntry(const std::shared_ptr<std::vector<std::shared_ptr<Entry>>>& entries, Handler handler)
{
    auto entry = std::make_shared<Entry>(Entry{std::move(handler)});
    entries->push_back(entry);
    return Subscription([list = std::weak_ptr(entries), weak = std::weak_ptr<Entry>(entry)] {
        auto current = weak.lock();
        if (auto owner = list.lock(); owner && current)
            std::erase(*owner, current);
    });
}

} // namespace

Subscription SimKeyDownMonitors::addLocalMonitor(Handler handler)
{
    if (refuses_)
        return {};
    return addEntry(entries_, std::move(handler));
}

Subscription SimKeyDownMonitors::addModifierMonitor(ModifierHandler handler)
{
    // Refusing stops new monitors; those already installed go on hearing events.
    if (refuses_)
        return {};
    return addEntry(modifierEntries_, std::move(handler));
}

bool SimKeyDownMonitors::changeModifiers(std::uint64_t modifierFlags)
{
    // The copy shares ownership of the entries, so a handler that ends its own monitor is not
    // destroyed while it runs, and one added meanwhile waits for the next change.
    const ModifierEntries entries = *modifierEntries_;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if ((*it)->handler(ModifierChangeEvent{modifierFlags}))
            return true;
    }
    return false;
}

std::size_t SimKeyDownMonitors::modifierMonitorCount() const { return modifierEntries_->size(); }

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
