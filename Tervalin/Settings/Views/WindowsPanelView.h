// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/SliderWithValue.h"
#include "Tervalin/Settings/Views/TaskbarPageView.h"

namespace tervalin::settings {

class PanelTitleRow;
class SnapLayoutPreview;

// Snapping with its layout preview, the taskbar's quick switches, the
// pinned applications and the live window list on one page.
class WindowsPanelView : public TaskbarPageView {
    Q_OBJECT

public:
    WindowsPanelView(app::VantrelSettingsModel& model, app::TaskbarModel* taskbar, QWidget* parent = nullptr);

    PanelTitleRow& titleRow() const { return *titleRow_; }
    SnapLayoutPreview& preview() const { return *preview_; }
    QSlider& gapSlider() const { return gap_->slider(); }
    QLabel& gapValue() const { return gap_->value(); }

private:
    PanelTitleRow* titleRow_;
    SnapLayoutPreview* preview_;
    SliderWithValue* gap_;
};

} // namespace tervalin::settings
