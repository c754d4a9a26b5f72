// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarSettingsRows.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/TaskbarListRowTexts.h"
#include "Tervalin/Settings/TaskbarLiveRows.h"
#include "Tervalin/Settings/TaskbarSettingsRules.h"
#include "Tervalin/Settings/Views/SymbolIcon.h"
#include "Tervalin/Taskbar/TaskbarModel.h"

#include <QMenu>

namespace tervalin::settings {

using vantrel::core::VantrelConfig;
using vantrel::core::VantrelWindowRecord;

// Carries out what the user does on a row of the live window list. pressLiveRow acts at once,
// while windowRowMenu builds a menu whose actions act when triggered. Clicks, closing and pinning
// go to the taskbar's actions; unpinning instead writes a changed configuration through the
// settings model.
void pressLiveRow(TaskbarRowContext context, const TaskbarLiveRow& row)
{
    // The group row is dereferenced unchecked once windowRow() gives null, so a row has to be one
    // or the other.
    if (const auto* window = row.windowRow()) {
        context.taskbar.actions().clickTaskbarWindow(window->window);
    } else if (const auto primary = row.groupRow()->group.primaryWindow()) {
        context.taskbar.actions().clickTaskbarWindow(*primary);
    }
}

QMenu* windowRowMenu(TaskbarRowContext context, const VantrelWindowRecord& window, const QWidget& iconsFor)
{
    // Not the list's: the list is rebuilt whenever the windows change, which
    // a click elsewhere while the menu is open does.
    auto* menu = new QMenu;
    QAction* close = menu->addAction(symbolIcon(QStringLiteral("xmark.rectangle"), iconsFor),
                                     QStringLiteral("Close Window"));
    // The window record is captured by copy, so the action still has it after the list has been
    // rebuilt.
    QObject::connect(close, &QAction::triggered, menu,
                     [context, window] { context.taskbar.actions().closeTaskbarWindow(window); });
    const VantrelConfig& current = context.model.config.get();
    // The pins are read once, while the menu is built; a later change does not alter an open menu.
    switch (pinMenuEntry(window.bundleID, current.taskbar.pinned)) {
    case PinMenuEntry::none:
        break;
    case PinMenuEntry::unpin: {
        menu->addSeparator();
        QAction* unpin = menu->addAction(symbolIcon(QStringLiteral("pin.slash"), iconsFor), QStringLiteral("Unpin App"));
        // The bundle ID is dereferenced unchecked here and under pin, which relies on pinMenuEntry
        // answering none for a window without one.
        QObject::connect(unpin, &QAction::triggered, menu, [&model = context.model, bundleID = *window.bundleID] {
            VantrelConfig changed = model.config.get();
            changed.taskbar.pinned = removingPin(std::move(changed.taskbar.pinned), bundleID);
            model.updateConfig(std::move(changed));
        });
        break;
    }
    case PinMenuEntry::pin: {
        menu->addSeparator();
        QAction* pin = menu->addAction(symbolIcon(QStringLiteral("pin"), iconsFor), QStringLiteral("Pin App"));
        QObject::connect(pin, &QAction::triggered, menu, [&taskbar = context.taskbar, bundleID = *window.bundleID] {
            taskbar.actions().pinTaskbarApp(bundleID);
        });
        break;
    }
    }
    return menu;
}

} // namespace tervalin::settings
