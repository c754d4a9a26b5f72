#pragma once

#include "Tervalin/Settings/Views/TaskbarPageView.h"

class QLabel;
class QSlider;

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
    QSlider& gapSlider() const { return *gapSlider_; }
    QLabel& gapValue() const { return *gapValue_; }

private:
    PanelTitleRow* titleRow_;
    SnapLayoutPreview* preview_;
    QSlider* gapSlider_;
    QLabel* gapValue_;
};

} // namespace tervalin::settings
