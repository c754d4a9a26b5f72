// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/QtText.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace vantrel::design {
class SettingRow;
class ToggleSwitch;
}

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::settings {

class SegmentedPicker;

// The switch and picker rows of a settings panel, each bound to one field
// of the model's configuration: a control's value is read from every
// configuration the panel is shown (refresh), and a change the user makes
// goes through the setter, which writes a copy (bindConfig). The rows keep
// no value of their own. Further things that follow the configuration (a
// row shown only for some values) join with follow().
class ConfigRows {
public:
    using Reader = std::function<void(const vantrel::core::VantrelConfig&)>;

    explicit ConfigRows(app::VantrelSettingsModel& model) : model_(model) {}

    app::VantrelSettingsModel& model() const { return model_; }

    // A switch row: the switch's own label is the title, hidden, so only
    // the row's title shows.
    vantrel::design::SettingRow* addSwitch(QVBoxLayout& column, const QString& title,
                                           const std::optional<QString>& subtitle, const QString& symbol,
                                           std::function<bool(const vantrel::core::VantrelConfig&)> get,
                                           std::function<void(bool)> set);
    // A segmented picker row; `get` gives the selected index, -1 for none.
    vantrel::design::SettingRow* addPicker(QVBoxLayout& column, const QString& title,
                                           const std::optional<QString>& subtitle, const QString& symbol,
                                           const std::vector<QString>& labels, int width,
                                           std::function<int(const vantrel::core::VantrelConfig&)> get,
                                           std::function<void(int)> set);
    void follow(Reader reader) { readers_.push_back(std::move(reader)); }
    // Shows `configuration` in every row.
    void refresh(const vantrel::core::VantrelConfig& configuration) const;

    static vantrel::design::ToggleSwitch* switchOf(const vantrel::design::SettingRow& row);
    static SegmentedPicker* pickerOf(const vantrel::design::SettingRow& row);

private:
    app::VantrelSettingsModel& model_;
    std::vector<Reader> readers_;
};

// The labels of a segment table, in order.
template <typename Segments>
std::vector<QString> segmentLabels(const Segments& segments)
{
    std::vector<QString> labels;
    for (const auto& segment : segments)
        labels.push_back(platform::toQString(segment.label));
    return labels;
}

} // namespace tervalin::settings
