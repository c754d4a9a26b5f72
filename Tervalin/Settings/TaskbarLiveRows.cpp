// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/TaskbarLiveRows.h"

#include <algorithm>

namespace tervalin::settings {

// Flattens the taskbar's windows into one column of rows, grouped or one by one, and compares two
// such columns by layout. The grouped form takes its groups by value so that it can move the
// window records out of them.
std::vector<TaskbarLiveRow> groupedLiveRows(std::vector<app::TaskbarWindowGroup> groups)
{
    std::vector<TaskbarLiveRow> rows;
    for (app::TaskbarWindowGroup& group : groups) {
        const std::size_t windows = group.windows.size();
        // The header copies the group whole, and must do so before the loop below moves the
        // records away. Two windows give three rows whose endsCard reads false, false, true.
        rows.push_back({TaskbarSettingsGroupRow{group}, windows == 0});
        for (std::size_t index = 0; index < windows; ++index)
            rows.push_back({TaskbarSettingsWindowRow{std::move(group.windows[index]), true}, index + 1 == windows});
    }
    return rows;
}

std::vector<TaskbarLiveRow> windowLiveRows(const std::vector<vantrel::core::VantrelWindowRecord>& windows)
{
    std::vector<TaskbarLiveRow> rows;
    rows.reserve(windows.size());
    for (const vantrel::core::VantrelWindowRecord& window : windows)
        rows.push_back({TaskbarSettingsWindowRow{window, false}, true});
    return rows;
}

bool sameShape(const std::vector<TaskbarLiveRow>& one, const std::vector<TaskbarLiveRow>& other)
{
    // With both ends given, lists of different length compare unequal.
    return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                      [](const TaskbarLiveRow& a, const TaskbarLiveRow& b) {
                          const auto* aWindow = a.windowRow();
                          const auto* bWindow = b.windowRow();
                          // The kinds are compared first, so bWindow is not null whenever aWindow
                          // is dereferenced.
                          return a.endsCard == b.endsCard && a.isGroup() == b.isGroup()
                                 && (!aWindow || aWindow->nested == bWindow->nested);
                      });
}

} // namespace tervalin::settings
