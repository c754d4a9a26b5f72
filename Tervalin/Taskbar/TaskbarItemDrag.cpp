// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarItemDrag.h"

#include "Tervalin/Taskbar/TaskbarWindowList.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

// A quarter slot of hysteresis on each side: the insertion moves on once
// the item travelled three quarters of a slot past it, and back only once it
// is three quarters of a slot short of it.
constexpr double hysteresis = 0.25;

} // namespace

bool TaskbarItemDrag::update(const std::string& key, double dx, double dy, int index, bool vertical, int itemCount)
{
    const double along = vertical ? dy : dx;
    const double across = vertical ? dx : dy;
    if (!draggingKey_) {
        // Mostly across the strip: not a drag yet; a later change may be.
        if (std::abs(across) > std::abs(along))
            return false;
        draggingKey_ = key;
        originIndex_ = index;
        insertionIndex_ = index;
    }
    if (*draggingKey_ != key || !originIndex_)
        return false;
    translation_ = along;

    const double slot = pitch(vertical);
    const int origin = *originIndex_;
    int steps = insertionIndex_.value_or(origin) - origin;
    while (slot * (steps + 0.5 + hysteresis) < along)
        ++steps;
    while (along < slot * (steps - 0.5 - hysteresis))
        --steps;
    const int target = std::max(std::min(origin + steps, itemCount - 1), 0);
    if (insertionIndex_ == target)
        return false;
    insertionIndex_ = target;
    return true;
}

double TaskbarItemDrag::offset(int index, bool vertical) const
{
    if (!draggingKey_ || !originIndex_ || !insertionIndex_)
        return 0;
    const int origin = *originIndex_;
    const int target = *insertionIndex_;
    if (origin < target && origin < index && index <= target)
        return -pitch(vertical);
    if (target < origin && target <= index && index < origin)
        return pitch(vertical);
    return 0;
}

void TaskbarItemDrag::finish(const std::string& key, TaskbarWindowList& list)
{
    if (draggingKey_ == key && originIndex_ && insertionIndex_) {
        const int origin = *originIndex_;
        const int target = *insertionIndex_;
        // The list as it is now: a window that closed during the drag may
        // have made the indices stale, and then nothing is saved.
        const auto items = list.taskbarItems();
        const int count = static_cast<int>(items.size());
        if (origin != target && origin >= 0 && origin < count && target >= 0 && target < count) {
            list.snapshotTaskbarItemOrder();
            list.moveTaskbarItem(key, items[static_cast<std::size_t>(target)].orderKey());
            list.saveTaskbarItemOrder();
        }
    }
    reset();
}

void TaskbarItemDrag::reset()
{
    draggingKey_.reset();
    translation_ = 0;
    originIndex_.reset();
    insertionIndex_.reset();
}

} // namespace tervalin::app
