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

} // namespace tervalin::settings
