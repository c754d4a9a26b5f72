// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarSwitchRows.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"
#include "Tervalin/Settings/Views/FieldSwitch.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include "VantrelDesign/DesignLabel.h"

#include <QFrame>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

// A switch whose turning off also ends the hover preview.
template <typename Field>
void addPreviewEndingSwitch(ConfigRows& rows, QVBoxLayout& column, const QString& title, const QString& subtitle,
                            const QString& symbol, app::TaskbarModel* taskbar, Field field)
{
    // The same field lambda is used on a mutable configuration to write and on a const one to
    // read. That is why callers pass a generic lambda that returns a reference: one with a fixed
    // parameter type would not fit both.
    auto store = bindConfig(rows.model(), [field](VantrelConfig& c) -> bool& { return field(c); }).set;
    rows.addSwitch(column, title, subtitle, symbol, [field](const VantrelConfig& c) { return field(c); },
                   [store, taskbar](bool on) {
                       // The value is stored before the preview is ended, so the configuration
                       // already says off by then.
                       store(on);
                       endTaskbarPreviewHoverWhenOff(taskbar, on);
                   });
}

} // namespace

// Leaves the preview alone when the switch was turned on, and does nothing while there is no
// taskbar model.
void endTaskbarPreviewHoverWhenOff(app::TaskbarModel* taskbar, bool on)
{
    if (!on && taskbar)
        taskbar->previews().endTaskbarPreviewHover(std::nullopt);
}

// TaskbarPageView calls this when the application shows the page. It first ends a hover preview
// that may still be up, then asks for the windows again so that the page does not start from an
// old list.
void taskbarPageShown(app::TaskbarModel* taskbar)
{
    if (!taskbar)
        return;
    taskbar->previews().endTaskbarPreviewHover(std::nullopt);
    taskbar->windowList().refreshWindows();
}

// The counterpart for a page that goes away. It ends the preview but does not ask for the windows,
// since the page is no longer there to show them.
void taskbarPageHidden(app::TaskbarModel* taskbar)
{
    if (taskbar)
        taskbar->previews().endTaskbarPreviewHover(std::nullopt);
}

// Uses the preview-ending switch, so turning the taskbar off ends a hover preview along with it.
// Turning it on just stores the field.
void addEnableTaskbarRow(ConfigRows& rows, QVBoxLayout& column, app::TaskbarModel* taskbar)
{
    addPreviewEndingSwitch(rows, column, QStringLiteral("Enable Taskbar"),
                           QStringLiteral("Shows the taskbar on your chosen screen edge when Windows Mode is on."),
                           QStringLiteral("dock.rectangle"), taskbar, [](auto& c) -> auto& { return c.taskbar.enabled; });
}

// Adds the rows in the order they appear on the page. Both taskbar pages get their rows from here,
// so a change to a text or a binding shows up on each.
void addTaskbarBehaviourRows(ConfigRows& rows, QVBoxLayout& column, app::TaskbarModel* taskbar)
{
    // The click behaviour is not stored as a bool, so this row converts both ways:
    // clickActiveWindowMinimizes reads the switch position from the stored value and
    // clickBehaviorForSwitch turns the position back into one.
    auto storeClick = bindConfig(rows.model(), [](VantrelConfig& c) -> auto& { return c.taskbar.clickBehavior; }).set;
    rows.addSwitch(column, QStringLiteral("Click the active window to minimize"),
                   QStringLiteral("When on, clicking a single-window app that's already in front minimizes it "
                                  "(Windows-style). When off, a click only ever brings it forward. Apps with multiple "
                                  "windows always cycle through their windows; press and hold an icon to minimize "
                                  "them all."),
                   QStringLiteral("cursorarrow.click"),
                   [](const VantrelConfig& c) { return clickActiveWindowMinimizes(c.taskbar.clickBehavior); },
                   [storeClick](bool on) { storeClick(clickBehaviorForSwitch(on)); });
    // Labels and grouping also shape the live window list, which rebuilds itself when either field
    // changes; the rows need no link to it.
    addFieldSwitch(rows, column, QStringLiteral("Show labels"), std::nullopt, QStringLiteral("textformat"),
                   [](auto& c) -> auto& { return c.taskbar.showLabels; });
    addFieldSwitch(rows, column, QStringLiteral("Group windows"), std::nullopt, QStringLiteral("rectangle.stack"),
                   [](auto& c) -> auto& { return c.taskbar.groupWindows; });
    // Turning this off has to end a preview that is open at that moment, so a plain field switch
    // would not be enough.
    addPreviewEndingSwitch(rows, column, QStringLiteral("Hover previews"),
                           QStringLiteral("Shows a thumbnail card when pointing at an icon on the taskbar."),
                           QStringLiteral("rectangle.on.rectangle"), taskbar,
                           [](auto& c) -> auto& { return c.taskbar.hoverPreview; });
    addFieldSwitch(rows, column, QStringLiteral("Hide the desktop's dock"),
                   QStringLiteral("Keeps the desktop's dock hidden at its edge, so the taskbar is the one row of apps "
                                  "on screen. Restored when turned off."),
                   QStringLiteral("dock.arrow.down.rectangle"), [](auto& c) -> auto& { return c.taskbar.hideMacOSDock; });
}

void addPanelHeading(QVBoxLayout& column, const QString& text, int spaceAbove)
{
    // With the default of 0 no spacer is added and the column's own spacing applies, as for a
    // heading that follows a divider.
    if (spaceAbove > 0)
        column.addSpacing(spaceAbove);
    DesignLabel* label = panelHeading(text);
    // The name is shared by the headings made here, so a search by name on a page with two
    // sections finds more than one.
    label->setObjectName(QStringLiteral("panelHeading"));
    column.addWidget(label);
}

void addPanelDivider(QVBoxLayout& column)
{
    // Made without a parent; adding it to the column gives it to the widget that holds the layout,
    // which then deletes it.
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setContentsMargins(0, 2, 0, 2);
    column.addWidget(divider);
}

} // namespace tervalin::settings
