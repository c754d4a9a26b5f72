// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"

#include <QString>

class QVBoxLayout;

namespace tervalin::app {
class TaskbarModel;
}

namespace tervalin::settings {

// The taskbar rows that the Windows and Taskbar panels both show, the
// same texts and bindings in each. `taskbar` is the taskbar's
// model, none while the application has not made it yet: the rows then only
// store.

void addEnableTaskbarRow(ConfigRows& rows, QVBoxLayout& column, app::TaskbarModel* taskbar);
// The active-window click, labels, grouping, hover previews and hiding the
// desktop's dock.
void addTaskbarBehaviourRows(ConfigRows& rows, QVBoxLayout& column, app::TaskbarModel* taskbar);

// A section heading (15, semibold) and the divider between sections.
void addPanelHeading(QVBoxLayout& column, const QString& text, int spaceAbove = 0);
void addPanelDivider(QVBoxLayout& column);

// The two taskbar pages end any hover preview and ask for the window list
// when shown, and end the preview again when they go.
void taskbarPageShown(app::TaskbarModel* taskbar);
void taskbarPageHidden(app::TaskbarModel* taskbar);
// After the update: a switch that turned off ends the hover preview.
void endTaskbarPreviewHoverWhenOff(app::TaskbarModel* taskbar, bool on);

} // namespace tervalin::settings
