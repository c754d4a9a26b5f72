// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarItems.h"

#include "VantrelCore/Geometry/WindowRecord.h"

#include <variant>
#include <vector>

namespace tervalin::settings {

// The live window list of the settings window as one column of rows: a
// group's header line followed by its windows as nested rows, or each
// window on its own.

// A group's header line: a click acts on the group's primary window.
struct TaskbarSettingsGroupRow {
    app::TaskbarWindowGroup group;

    bool operator==(const TaskbarSettingsGroupRow&) const = default;
};

// One window, inside its group (`nested`) or on its own.
struct TaskbarSettingsWindowRow {
    vantrel::core::VantrelWindowRecord window;
    bool nested = false;

    bool operator==(const TaskbarSettingsWindowRow&) const = default;
};

struct TaskbarLiveRow {
    std::variant<TaskbarSettingsGroupRow, TaskbarSettingsWindowRow> shows;
    // The last row of its card (a group's last row, or a window on its
    // own): the card's lower corners are rounded under it, and the next
    // card stands apart from it.
    bool endsCard = true;

    bool operator==(const TaskbarLiveRow&) const = default;
    bool isGroup() const { return std::holds_alternative<TaskbarSettingsGroupRow>(shows); }
    // Of a window row only.
    const TaskbarSettingsWindowRow* windowRow() const { return std::get_if<TaskbarSettingsWindowRow>(&shows); }
    // Of a group row only.
    const TaskbarSettingsGroupRow* groupRow() const { return std::get_if<TaskbarSettingsGroupRow>(&shows); }
};

// Each group's header, then its windows.
std::vector<TaskbarLiveRow> groupedLiveRows(std::vector<app::TaskbarWindowGroup> groups);
// One row per window.
std::vector<TaskbarLiveRow> windowLiveRows(const std::vector<vantrel::core::VantrelWindowRecord>& windows);

// Both lists lay out alike row for row (kinds, nesting and cards), so only
// what the rows say may differ between them.
bool sameShape(const std::vector<TaskbarLiveRow>& one, const std::vector<TaskbarLiveRow>& other);

} // namespace tervalin::settings
