// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/SegmentLabel.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/Views/ConfigRows.h"

#include <QString>

#include <cstddef>
#include <optional>

class QVBoxLayout;

namespace tervalin::settings {

// A segmented picker row over a table of segments (SegmentLabel): `get`
// reads the stored case from the configuration, `set` stores the case the
// user picks. A stored case no segment offers selects none.
template <typename Segments, typename Get, typename Set>
vantrel::design::SettingRow* addSegmentPicker(ConfigRows& rows, QVBoxLayout& column, const QString& title,
                                              const std::optional<QString>& subtitle, const QString& symbol,
                                              const Segments& segments, int width, Get get, Set set)
{
    return rows.addPicker(
        column, title, subtitle, symbol, segmentLabels(segments), width,
        [get, &segments](const vantrel::core::VantrelConfig& c) { return segmentIndex(segments, get(c)); },
        [set, &segments](int index) { set(segments.at(static_cast<std::size_t>(index)).value); });
}

// The same over one field of the configuration, which the pick is written
// to. `field` reaches it from the whole record, read-only and writable
// alike: [](auto& c) -> auto& { return c.taskbar.tint; }.
template <typename Segments, typename Field>
vantrel::design::SettingRow* addFieldPicker(ConfigRows& rows, QVBoxLayout& column, const QString& title,
                                            const std::optional<QString>& subtitle, const QString& symbol,
                                            const Segments& segments, int width, Field field)
{
    return addSegmentPicker(
        rows, column, title, subtitle, symbol, segments, width,
        [field](const vantrel::core::VantrelConfig& c) { return field(c); },
        bindConfig(rows.model(), [field](vantrel::core::VantrelConfig& c) -> auto& { return field(c); }).set);
}

} // namespace tervalin::settings
