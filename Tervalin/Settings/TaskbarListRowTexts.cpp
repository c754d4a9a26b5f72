// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/TaskbarListRowTexts.h"

#include <algorithm>

namespace tervalin::settings {

using vantrel::core::VantrelWindowRecord;

namespace {

// Turns taskbar groups and single window records into the texts and symbol names of the settings
// window's list rows, and picks the pin entry for their context menu. Each function works from its
// arguments alone. The counting helper appends a suffix to the number, so it serves both the line
// with the word and the bare count.
std::string windowCount(std::size_t count, std::string_view suffix)
{
    return std::to_string(static_cast<long long>(count)) + std::string(suffix);
}

} // namespace

GroupRowTexts groupRowTexts(const app::TaskbarWindowGroup& group)
{
    const auto& windows = group.windows;
    const bool anyFrontmost =
        std::any_of(windows.begin(), windows.end(), [](const VantrelWindowRecord& w) { return w.isFrontmost; });
    // all_of is true for an empty range; without the emptiness test a group with no windows would
    // be marked minimised.
    const bool allMinimized = !windows.empty() && std::all_of(windows.begin(), windows.end(), [](const VantrelWindowRecord& w) {
        return w.isMinimized;
    });
    return {anyFrontmost ? "largecircle.fill.circle" : "rectangle.stack", group.appName,
            windowCount(windows.size(), " windows"), windowCount(windows.size(), ""), allMinimized};
}

WindowRowTexts windowRowTexts(const VantrelWindowRecord& window, bool nested)
{
    return {window.isFrontmost ? "largecircle.fill.circle" : "macwindow", nested ? window.title : window.appName,
            nested ? window.appName : window.title, window.isMinimized};
}

PinMenuEntry pinMenuEntry(const std::optional<std::string>& bundleID, const std::vector<std::string>& pinned)
{
    if (!bundleID)
        return PinMenuEntry::none;
    return std::find(pinned.begin(), pinned.end(), *bundleID) != pinned.end() ? PinMenuEntry::unpin : PinMenuEntry::pin;
}

} // namespace tervalin::settings
