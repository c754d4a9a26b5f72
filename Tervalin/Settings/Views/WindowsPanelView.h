#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

class QLabel;
class QSlider;

namespace tervalin::app {
class TaskbarModel;
}

namespace tervalin::settings {

class PanelTitleRow;
class SnapLayoutPreview;
class TaskbarLiveWindowList;
class TaskbarPinnedAppsBlock;

// Snapping with its layout preview, the taskbar's quick switches, the
// pinned applications and the live window list on one page. `taskbar`:
// the taskbar's model, none while the application has not made it; the
// pinned applications and the window list need it and are left out then.
class WindowsPanelView : public QWidget {
    Q_OBJECT

public:
    WindowsPanelView(app::VantrelSettingsModel& model, app::TaskbarModel* taskbar, QWidget* parent = nullptr);

    PanelTitleRow& titleRow() const { return *titleRow_; }
    SnapLayoutPreview& preview() const { return *preview_; }
    QSlider& gapSlider() const { return *gapSlider_; }
    QLabel& gapValue() const { return *gapValue_; }
    TaskbarPinnedAppsBlock* pinnedApps() const { return pinnedApps_; }
    TaskbarLiveWindowList* liveList() const { return liveList_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ConfigRows bindings_;
    app::TaskbarModel* taskbar_;
    PanelTitleRow* titleRow_;
    SnapLayoutPreview* preview_;
    QSlider* gapSlider_;
    QLabel* gapValue_;
    TaskbarPinnedAppsBlock* pinnedApps_ = nullptr;
    TaskbarLiveWindowList* liveList_ = nullptr;
    platform::Subscription configObserver_;
};

} // namespace tervalin::settings
