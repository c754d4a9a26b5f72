// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarPageView.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/TaskbarSettingsBlocks.h"
#include "Tervalin/Settings/Views/TaskbarSwitchRows.h"

#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tervalin::settings {

// Lays out a settings page whose rows follow the stored configuration. The constructor makes just
// the column, so a derived page adds its own rows first and then calls finish, which appends the
// taskbar blocks, fills the rows and subscribes to later changes. Showing and hiding the page are
// passed on to the taskbar's model.
TaskbarPageView::TaskbarPageView(app::VantrelSettingsModel& model, app::TaskbarModel* taskbar, QWidget* parent)
    : QWidget(parent), model_(model), taskbar_(taskbar), bindings_(model)
{
    column_ = &PanelFrame::fill(*this, 28, 860).column();
}

void TaskbarPageView::finish(const QString& pinnedEmptyText, int spaceAbove)
{
    if (taskbar_) {
        column_->addSpacing(spaceAbove);
        pinnedApps_ = new TaskbarPinnedAppsBlock({model_, *taskbar_}, pinnedEmptyText);
        column_->addWidget(pinnedApps_);
        column_->addSpacing(spaceAbove);
        liveList_ = new TaskbarLiveWindowList({model_, *taskbar_});
        column_->addWidget(liveList_);
    }
    column_->addStretch(1);
    // Fills the rows bound so far; the subscription then carries later changes to them.
    bindings_.refresh(model_.config.get());
    configObserver_ =
        model_.config.subscribe([this](const vantrel::core::VantrelConfig& next) { bindings_.refresh(next); });
}

void TaskbarPageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored, and do not count as opening the page.
    if (!event->spontaneous())
        taskbarPageShown(taskbar_);
}

void TaskbarPageView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        taskbarPageHidden(taskbar_);
}

} // namespace tervalin::settings
