// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/ConfigRows.h"

#include "Tervalin/Settings/Views/SegmentedPicker.h"

#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::design::SettingRow;
using vantrel::design::ToggleSwitch;

// Makes settings rows whose controls show the configuration without storing it. Adding a row
// connects the user's change to the given setter and registers a reader in readers_; refresh()
// runs the readers in the order they were added, including those joined by follow(). Rows
// therefore show nothing meaningful until the first refresh().
SettingRow* ConfigRows::addSwitch(QVBoxLayout& column, const QString& title, const std::optional<QString>& subtitle,
                                  const QString& symbol, std::function<bool(const VantrelConfig&)> get,
                                  std::function<void(bool)> set)
{
    auto* toggle = new ToggleSwitch(QString());
    toggle->setAccessibleName(title);
    // Listens to clicked rather than toggled: the setChecked() done by a refresh emits no click,
    // so it does not call the setter.
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [set = std::move(set)](bool on) { set(on); });
    auto* row = new SettingRow(title, subtitle, symbol, toggle);
    column.addWidget(row);
    // The reader keeps a plain pointer to the switch, so the row must outlive any refresh().
    readers_.push_back([toggle, get = std::move(get)](const VantrelConfig& configuration) {
        toggle->setChecked(get(configuration));
    });
    return row;
}

SettingRow* ConfigRows::addPicker(QVBoxLayout& column, const QString& title, const std::optional<QString>& subtitle,
                                  const QString& symbol, const std::vector<QString>& labels, int width,
                                  std::function<int(const VantrelConfig&)> get, std::function<void(int)> set)
{
    auto* picker = new SegmentedPicker(title, labels, width);
    picker->onChosen(std::move(set));
    auto* row = new SettingRow(title, subtitle, symbol, picker);
    column.addWidget(row);
    readers_.push_back([picker, get = std::move(get)](const VantrelConfig& configuration) {
        picker->setSelectedIndex(get(configuration));
    });
    return row;
}

void ConfigRows::refresh(const VantrelConfig& configuration) const
{
    for (const Reader& reader : readers_)
        reader(configuration);
}

ToggleSwitch* ConfigRows::switchOf(const SettingRow& row)
{
    // Gives null when the trailing widget is of another type, such as a picker.
    return qobject_cast<ToggleSwitch*>(row.trailing());
}

SegmentedPicker* ConfigRows::pickerOf(const SettingRow& row)
{
    return qobject_cast<SegmentedPicker*>(row.trailing());
}

} // namespace tervalin::settings
