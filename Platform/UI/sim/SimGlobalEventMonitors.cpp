// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/sim/SimGlobalEventMonitors.h"

#include <algorithm>

namespace platform {

// Plays a desktop's mouse and key presses: a press becomes one main queue task per matching
// monitor, so no handler runs inside the press call itself. The monitors sit in one list in the
// order they were added; subscriptions and queued tasks reach the list and its entries through
// weak pointers. Ending a subscription takes its monitor off the list, which also silences presses
// already queued for it.
SimGlobalEventMonitors::SimGlobalEventMonitors(Scheduler& scheduler) : mainQueue_(scheduler.mainQueue()) {}

Subscription SimGlobalEventMonitors::addMouseDownMonitor(MouseDownHandler handler)
{
    // The handler's type picks the variant's alternative, and that alternative is the kind by
    // which deliver() and count() filter, so the two handler types must differ.
    return add(Entry{std::move(handler)});
}

Subscription SimGlobalEventMonitors::addKeyDownMonitor(KeyDownHandler handler)
{
    return add(Entry{std::move(handler)});
}

Subscription SimGlobalEventMonitors::add(Entry entry)
{
    if (refuses_)
        return {};
    auto shared = std::make_shared<Entry>(std::move(entry));
    entries_->push_back(shared);
    return Subscription([entries = std::weak_ptr<Entries>(entries_), weak = std::weak_ptr<Entry>(shared)] {
        auto list = entries.lock();
        if (auto current = weak.lock(); list && current)
            std::erase(*list, current);
    });
}

void SimGlobalEventMonitors::pressMouseButton() { deliver<MouseDownHandler>(); }

void SimGlobalEventMonitors::pressKey(std::uint16_t keyCode) { deliver<KeyDownHandler>(keyCode); }

// Each monitor hears of the press on its own turn of the main queue, if it
// is still installed by then.
template <typename Handler, typename... Arguments>
void SimGlobalEventMonitors::deliver(const Arguments&... arguments)
{
    for (const auto& entry : *entries_) {
        if (!std::holds_alternative<Handler>(entry->handler))
            continue;
        // The arguments are copied into the task, as the caller's are gone when it runs.
        mainQueue_->async([entries = std::weak_ptr<Entries>(entries_), weak = std::weak_ptr<Entry>(entry),
                           arguments...] {
            const auto list = entries.lock();
            const auto current = weak.lock();
            // A lock held elsewhere can keep an entry alive after its removal, so the list decides
            // whether it is still installed.
            if (!list || !current || std::find(list->begin(), list->end(), current) == list->end())
                return;
            std::get<Handler>(current->handler)(arguments...);
        });
    }
}

template <typename Handler>
std::size_t SimGlobalEventMonitors::count() const
{
    return static_cast<std::size_t>(std::count_if(entries_->begin(), entries_->end(), [](const auto& entry) {
        return std::holds_alternative<Handler>(entry->handler);
    }));
}

std::size_t SimGlobalEventMonitors::mouseDownMonitorCount() const { return count<MouseDownHandler>(); }

std::size_t SimGlobalEventMonitors::keyDownMonitorCount() const { return count<KeyDownHandler>(); }

} // namespace platform
