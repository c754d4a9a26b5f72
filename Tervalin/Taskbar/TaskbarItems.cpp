// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarItems.h"

#include "VantrelCore/Config/ConfigNormalization.h"
#include "VantrelCore/Config/NaturalOrder.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tervalin::app {

using vantrel::core::VantrelWindowRecord;

// Returns a copy, so the result stays usable after the group changes. An empty group gives no
// value, which callers must check before using it.
std::optional<VantrelWindowRecord> TaskbarWindowGroup::primaryWindow() const
{
    const auto frontmost = std::find_if(windows.begin(), windows.end(),
                                        [](const VantrelWindowRecord& window) { return window.isFrontmost; });
    if (frontmost != windows.end())
        return *frontmost;
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

// The prefix keeps a pin and a running group apart: "pinned:org.kde.dolphin" becomes
// "group:org.kde.dolphin" when the first window opens. The view's identity changes then, while
// orderKey() stays the same.
std::string TaskbarItem::id() const
{
    return kind == Kind::pinned ? "pinned:" + pinnedBundleID : "group:" + group.id;
}

// Windows without a bundle identifier are grouped by process: two windows of process 4123 both get
// "pid-4123".
std::string taskbarGroupKey(const VantrelWindowRecord& window)
{
    return window.bundleID ? *window.bundleID : "pid-" + std::to_string(window.processID);
}

std::vector<TaskbarWindowGroup> groupTaskbarWindows(const std::vector<VantrelWindowRecord>& windows,
                                                    const std::vector<std::string>& pinned)
{
    // Two passes, so that every group's list is allocated once: the strip
    // reads the groups every second.
    std::vector<TaskbarWindowGroup> groups;
    // There can be no more groups than windows, so this reservation is always enough. It is also
    // needed for correctness: a reallocation would move the ids that the index below views.
    groups.reserve(windows.size());
    std::vector<std::size_t> groupOf(windows.size());
    std::vector<std::size_t> sizes;
    // Keys view the groups' ids, which stay put: the list never grows past
    // its reservation.
    std::unordered_map<std::string_view, std::size_t> groupIndex;
    groupIndex.reserve(windows.size());
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const VantrelWindowRecord& window = windows[index];
        // Declared outside the branch so that the text `key` views lives until the end of the
        // iteration.
        std::string pidKey;
        std::string_view key;
        if (window.bundleID) {
            key = *window.bundleID;
        } else {
            pidKey = taskbarGroupKey(window);
            key = pidKey;
        }
        auto found = groupIndex.find(key);
        if (found == groupIndex.end()) {
            // The first window of an application supplies the group's identifier and name; later
            // windows only raise its count.
            groups.push_back({std::string(key), window.bundleID, window.appName, {}});
            sizes.push_back(0);
            // The map key must view the stored id and not `key`, which may point into `pidKey` and
            // would dangle after this iteration.
            found = groupIndex.emplace(groups.back().id, groups.size() - 1).first;
        }
        groupOf[index] = found->second;
        ++sizes[found->second];
    }
    for (std::size_t group = 0; group < groups.size(); ++group)
        groups[group].windows.reserve(sizes[group]);
    // Walking the windows again in list order keeps each group's windows in that order, which
    // primaryWindow() relies on when none is frontmost.
    for (std::size_t index = 0; index < windows.size(); ++index)
        groups[groupOf[index]].windows.push_back(windows[index]);

    std::unordered_map<std::string_view, std::size_t> pinPosition;
    // Must outlive `pinPosition`, whose keys view these strings.
    const std::vector<std::string> uniquePins = vantrel::core::stableUniqueIDs(pinned);
    for (std::size_t position = 0; position < uniquePins.size(); ++position)
        pinPosition.emplace(uniquePins[position], position);
    // The largest value stands for "not pinned", so such groups compare after every pinned one
    // without a separate flag.
    constexpr std::size_t unpinned = std::numeric_limits<std::size_t>::max();
    auto positionOf = [&](const TaskbarWindowGroup& group) {
        if (!group.bundleID)
            return unpinned;
        const auto found = pinPosition.find(*group.bundleID);
        return found == pinPosition.end() ? unpinned : found->second;
    };

    // Sorts small pairs of rank and pointer instead of whole groups. `groups` must not be resized
    // while these pointers are in use.
    std::vector<std::pair<std::size_t, TaskbarWindowGroup*>> ranked;
    ranked.reserve(groups.size());
    for (TaskbarWindowGroup& group : groups)
        ranked.emplace_back(positionOf(group), &group);
    std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
        // Settles every comparison that involves a pinned group: ranks 0 and 1 sort by pin order,
        // and either precedes an unpinned group. Only two unpinned groups go on to the name
        // comparison.
        if (a.first != unpinned || b.first != unpinned)
            return a.first < b.first;
        const int byName = vantrel::core::naturalCompare(a.second->appName, b.second->appName);
        if (byName != 0)
            return byName < 0;
        return a.second->id < b.second->id;
    });

    std::vector<TaskbarWindowGroup> sorted;
    sorted.reserve(groups.size());
    // Empties the groups by moving them out, so the ids viewed by `groupIndex` can no longer be
    // relied on from here.
    for (auto& entry : ranked)
        sorted.push_back(std::move(*entry.second));
    return sorted;
}

std::vector<std::string> taskbarPinsWithoutWindows(const std::vector<VantrelWindowRecord>& windows,
                                                   const std::vector<std::string>& pinned,
                                                   const std::function<bool(const std::string&)>& isInstalled)
{
    // Used as a set; the stored bool is never read. Its keys view the identifiers inside
    // `windows`.
    std::unordered_map<std::string_view, bool> running;
    for (const VantrelWindowRecord& window : windows) {
        if (window.bundleID)
            running.emplace(*window.bundleID, true);
    }
    std::vector<std::string> result;
    for (const std::string& bundleID : pinned) {
        // `isInstalled` is asked only about pins that have no window, as the running check comes
        // first.
        if (!running.contains(bundleID) && isInstalled(bundleID))
            result.push_back(bundleID);
    }
    return result;
}

std::vector<TaskbarItem> orderTaskbarItems(const std::vector<std::string>& pinsWithoutWindows,
                                           std::vector<TaskbarWindowGroup> groups,
                                           const std::vector<std::string>& order)
{
    std::vector<TaskbarItem> items;
    items.reserve(pinsWithoutWindows.size() + groups.size());
    for (const std::string& bundleID : pinsWithoutWindows)
        items.push_back(TaskbarItem::pinned(bundleID));
    for (TaskbarWindowGroup& group : groups)
        items.push_back(TaskbarItem::forGroup(std::move(group)));
    // Without a saved order the default order stands as built.
    if (order.empty())
        return items;

    std::unordered_map<std::string_view, std::size_t> orderPosition;
    // try_emplace keeps the first place of a repeated key: in the order b, a, b the key b ranks 0.
    for (std::size_t position = 0; position < order.size(); ++position)
        orderPosition.try_emplace(order[position], position);
    // Listed items by their place in the order, then the others by their
    // default index; every rank is distinct, so a plain sort keeps it stable.
    std::vector<std::pair<std::pair<bool, std::size_t>, std::size_t>> ranked;
    ranked.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        // False sorts before true, so listed items precede unlisted ones. With the order c, a and
        // the default items a, b, c, the ranks are (false, 1), (true, 1) and (false, 0), which
        // gives c, a, b.
        const auto found = orderPosition.find(items[index].orderKey());
        ranked.push_back(found != orderPosition.end() ? std::pair{std::pair{false, found->second}, index}
                                                      : std::pair{std::pair{true, index}, index});
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<TaskbarItem> arranged;
    arranged.reserve(items.size());
    // Each index occurs once in `ranked`, so no item is moved from twice.
    for (const auto& entry : ranked)
        arranged.push_back(std::move(items[entry.second]));
    return arranged;
}

bool moveTaskbarOrderKey(std::vector<std::string>& order, const std::string& from, const std::string& to)
{
    if (from == to)
        return false;
    const auto source = std::find(order.begin(), order.end(), from);
    const auto target = std::find(order.begin(), order.end(), to);
    if (source == order.end() || target == order.end())
        return false;
    // Positions are taken before the erase, which invalidates the iterators.
    const auto i = source - order.begin();
    const auto j = target - order.begin();
    std::string moved = std::move(*source);
    order.erase(order.begin() + i);
    // `j` is still the target's old position, and that decides the side. In a, b, c, d, moving a
    // to c erases a and inserts at 2, giving b, c, a, d; moving d to b inserts at 1, giving a, d,
    // b, c. After the erase `j` is at most the new size, so the insertion point is valid.
    order.insert(order.begin() + j, std::move(moved));
    return true;
}

} // namespace tervalin::app
