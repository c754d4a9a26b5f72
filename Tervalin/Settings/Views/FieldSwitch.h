// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/Views/ConfigRows.h"

#include <QString>

#include <optional>

class QVBoxLayout;

namespace tervalin::settings {

// A switch row over one Boolean field of the configuration. `field` reaches
// it from the whole record, read-only and writable alike, so it is a
// generic lambda: [](auto& c) -> auto& { return c.launcher.searchApps; }.
template <typename Field>
vantrel::design::SettingRow* addFieldSwitch(ConfigRows& rows, QVBoxLayout& column, const QString& title,
                                            const std::optional<QString>& subtitle, const QString& symbol,
                                            Field field)
{
    return rows.addSwitch(
        column, title, subtitle, symbol, [field](const vantrel::core::VantrelConfig& c) -> bool { return field(c); },
        bindConfig(rows.model(), [field](vantrel::core::VantrelConfig& c) -> bool& { return field(c); }).set);
}

// The same over a Boolean field of one section of the configuration:
// `section` picks the section, `field` the field in it:
// addFieldSwitch(rows, column, &VantrelConfig::launcher, title, subtitle,
// symbol, [](auto& launcher) -> auto& { return launcher.searchApps; }).
template <typename Section, typename Field>
vantrel::design::SettingRow* addFieldSwitch(ConfigRows& rows, QVBoxLayout& column,
                                            Section vantrel::core::VantrelConfig::*section, const QString& title,
                                            const std::optional<QString>& subtitle, const QString& symbol, Field field)
{
    return addFieldSwitch(
        rows, column, title, subtitle, symbol, [ section, field ](auto& c) -> auto& { return field(c.*section); });
}

} // namespace tervalin::settings
