// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimWindowServerList.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

// Simulates a window server whose windows sit in a vector from back to front. copyWindowInfo()
// walks it in reverse and has describe() turn each window into JSON, unless a scripted answer
// takes its place. Calls that edit the windows do so under the mutex, release it, and then report
// the kind of change through told(). An edit that throws reports nothing.
json::Value describe(std::int64_t number, const SimWindow& window)
{
    json::Object bounds{
        {std::string(WindowListRectKey::x), window.x},
        {std::string(WindowListRectKey::y), window.y},
        {std::string(WindowListRectKey::width), window.width},
        {std::string(WindowListRectKey::height), window.height},
    };
    json::Object entry{
        {std::string(WindowListKey::number), number},
        {std::string(WindowListKey::ownerPID), static_cast<std::int64_t>(window.ownerPID)},
        {std::string(WindowListKey::layer), window.layer},
        {std::string(WindowListKey::bounds), std::move(bounds)},
        {std::string(WindowListKey::isOnScreen), window.onScreen},
    };
    // An unset optional leaves its key out of the entry altogether; it is not written as a null
    // value.
    if (window.ownerName)
        entry.emplace(std::string(WindowListKey::ownerName), *window.ownerName);
    if (window.name)
        entry.emplace(std::string(WindowListKey::name), *window.name);
    if (window.alpha)
        entry.emplace(std::string(WindowListKey::alpha), *window.alpha);
    return entry;
}

} // namespace

std::optional<json::Value> SimWindowServerList::copyWindowInfo(std::uint32_t options) const
{
    std::lock_guard lock(mutex_);
    // A scripted answer ignores both the options and the windows. It may be an empty optional,
    // which differs from the empty array returned when no window qualifies.
    if (scripted_)
        return scriptedAnswer_;
    json::Array list;
    // Reverse order lists the frontmost window first: windows opened as 1, 2, 3 come out as 3, 2,
    // 1, and after raise(1) as 1, 3, 2.
    for (auto entry = windows_.rbegin(); entry != windows_.rend(); ++entry) {
        if ((options & WindowListOptions::onScreenOnly) != 0 && !entry->window.onScreen)
            continue;
        if ((options & WindowListOptions::excludeDesktopElements) != 0 && entry->window.desktopElement)
            continue;
        list.push_back(describe(entry->number, entry->window));
    }
    return json::Value(std::move(list));
}

std::int64_t SimWindowServerList::open(SimWindow window)
{
    std::int64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        auto used = [this](std::int64_t candidate) {
            return std::any_of(windows_.begin(), windows_.end(),
                               [candidate](const Entry& entry) { return entry.number == candidate; });
        };
        // The other open() lets a script pick numbers, which may lie ahead of the counter. With
        // the counter at 5 and windows 5 and 6 open, this window gets 7 and the counter moves on
        // to 8.
        while (used(nextNumber_))
            ++nextNumber_;
        number = nextNumber_++;
        windows_.push_back({number, std::move(window)});
    }
    told(SimWindowChange::list);
    return number;
}

void SimWindowServerList::open(std::int64_t number, SimWindow window)
{
    {
        std::lock_guard lock(mutex_);
        if (std::any_of(windows_.begin(), windows_.end(),
                        [number](const Entry& entry) { return entry.number == number; }))
            throw std::invalid_argument("window " + std::to_string(number) + " is open already");
        windows_.push_back({number, std::move(window)});
    }
    told(SimWindowChange::list);
}

void SimWindowServerList::close(std::int64_t number)
{
    {
        std::lock_guard lock(mutex_);
        if (std::erase_if(windows_, [number](const Entry& entry) { return entry.number == number; }) == 0)
            throw std::invalid_argument("no window " + std::to_string(number));
    }
    told(SimWindowChange::list);
}

// The caller must hold mutex_ and use the reference before the vector is next added to or erased
// from, as either can invalidate it.
SimWindowServerList::Entry& SimWindowServerList::find(std::int64_t number)
{
    const auto entry =
        std::find_if(windows_.begin(), windows_.end(), [number](const Entry& candidate) { return candidate.number == number; });
    if (entry == windows_.end())
        throw std::invalid_argument("no window " + std::to_string(number));
    return *entry;
}

void SimWindowServerList::setOnScreen(std::int64_t number, bool onScreen)
{
    {
        std::lock_guard lock(mutex_);
        find(number).window.onScreen = onScreen;
    }
    // Counts as a list change because it decides whether an onScreenOnly query includes the
    // window. It is reported even if the value was already the same.
    told(SimWindowChange::list);
}

void SimWindowServerList::raise(std::int64_t number)
{
    {
        std::lock_guard lock(mutex_);
        // Taken as a copy, since erasing would invalidate a reference into the vector. An unknown
        // number throws here, before the order is touched.
        Entry raised = find(number);
        std::erase_if(windows_, [number](const Entry& entry) { return entry.number == number; });
        windows_.push_back(std::move(raised));
    }
    told(SimWindowChange::list);
}

void SimWindowServerList::setBounds(std::int64_t number, double x, double y, double width, double height)
{
    {
        std::lock_guard lock(mutex_);
        auto& window = find(number).window;
        window.x = x;
        window.y = y;
        window.width = width;
        window.height = height;
    }
    // Moving or resizing leaves the set of windows and their order alone, so it is reported as
    // details.
    told(SimWindowChange::details);
}

void SimWindowServerList::answerWith(std::optional<json::Value> answer)
{
    std::lock_guard lock(mutex_);
    // A separate flag is needed because an empty answer is itself a valid script. Observers are
    // not told when the answer is switched.
    scripted_ = true;
    scriptedAnswer_ = std::move(answer);
}

void SimWindowServerList::answerNormally()
{
    std::lock_guard lock(mutex_);
    scripted_ = false;
    scriptedAnswer_.reset();
}

void SimWindowServerList::setChangeObserver(std::function<void(SimWindowChange)> observer)
{
    std::lock_guard lock(mutex_);
    changeObserver_ = std::move(observer);
}

void SimWindowServerList::told(SimWindowChange change) const
{
    // The observer is copied and called unlocked so that it can query this list, or replace
    // itself, without locking mutex_ a second time on the same thread.
    std::function<void(SimWindowChange)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = changeObserver_;
    }
    if (observer)
        observer(change);
}

} // namespace platform
