// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/WindowRecord.h"

class QMenu;
class QWidget;

namespace tervalin::app {
class TaskbarModel;
class VantrelSettingsModel;
}

namespace tervalin::settings {

struct TaskbarLiveRow;

// What the rows of the live window list act through: the settings model
// for the configuration, the taskbar's model for clicks, closes and pins,
// exactly as the strip's buttons do.
struct TaskbarRowContext {
    app::VantrelSettingsModel& model;
    app::TaskbarModel& taskbar;
};

// A press on a row does what a click on its button in the strip does: a
// window row clicks its window, a group row its primary window (nothing
// for a group without windows).
void pressLiveRow(TaskbarRowContext context, const TaskbarLiveRow& row);

// A window row's context menu as it is offered now: "Close Window", and
// "Pin App" or "Unpin App" for a window with a bundle. Without a parent;
// the caller owns it. `iconsFor` gives the symbols their colour.
QMenu* windowRowMenu(TaskbarRowContext context, const vantrel::core::VantrelWindowRecord& window,
                     const QWidget& iconsFor);

} // namespace tervalin::settings
