// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"

#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace tervalin::settings::testing {

// A panel's setting row by the title it shows, as a user finds it; null
// when there is none.
inline vantrel::design::SettingRow* rowTitled(const QWidget& panel, const QString& title)
{
    for (vantrel::design::SettingRow* row : panel.findChildren<vantrel::design::SettingRow*>()) {
        if (row->findChild<QLabel*>(QStringLiteral("settingRowTitle"))->text() == title)
            return row;
    }
    return nullptr;
}

// The switch and the picker of the row of that title; the test fails
// without the row.
inline vantrel::design::ToggleSwitch& switchTitled(const QWidget& panel, const QString& title)
{
    vantrel::design::SettingRow* row = rowTitled(panel, title);
    EXPECT_NE(row, nullptr) << title.toStdString();
    return *ConfigRows::switchOf(*row);
}

inline SegmentedPicker& pickerTitled(const QWidget& panel, const QString& title)
{
    vantrel::design::SettingRow* row = rowTitled(panel, title);
    EXPECT_NE(row, nullptr) << title.toStdString();
    return *ConfigRows::pickerOf(*row);
}

} // namespace tervalin::settings::testing
