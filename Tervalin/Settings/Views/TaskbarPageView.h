// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

class QVBoxLayout;

namespace tervalin::app {
class TaskbarModel;
}

namespace tervalin::settings {

class TaskbarLiveWindowList;
class TaskbarPinnedAppsBlock;

// What the Windows and Taskbar pages share: the panel frame, the rows
// bound to the configuration, the pinned applications and the live window
// list at the end, and ending the hover preview and asking for the window
// list when shown. `taskbar`: the taskbar's model, none while the
// application has not made it; the two closing blocks need it and are left
// out then.
class TaskbarPageView : public QWidget {
    Q_OBJECT

public:
    TaskbarPinnedAppsBlock* pinnedApps() const { return pinnedApps_; }
    TaskbarLiveWindowList* liveList() const { return liveList_; }

protected:
    TaskbarPageView(app::VantrelSettingsModel& model, app::TaskbarModel* taskbar, QWidget* parent);

    QVBoxLayout& column() const { return *column_; }
    // The two closing blocks, each `spaceAbove` below what comes before;
    // then the rows show the configuration and follow it.
    void finish(const QString& pinnedEmptyText, int spaceAbove);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    app::VantrelSettingsModel& model_;
    app::TaskbarModel* taskbar_;
    ConfigRows bindings_;

private:
    QVBoxLayout* column_;
    TaskbarPinnedAppsBlock* pinnedApps_ = nullptr;
    TaskbarLiveWindowList* liveList_ = nullptr;
    platform::Subscription configObserver_;
};

} // namespace tervalin::settings
