// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/Menu.h"
#include "Platform/UI/QtMenus.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

#include <functional>
#include <optional>

namespace tervalin::app {

// Shows the menu that `menu` gives now as a pop-up where the right click
// happened, gone once it closes; without a menu the click goes on to the
// widget beneath. The strip takes no focus from the program that has it, so
// the menu is held open as the tray's menus are.
inline void popUpTaskbarMenu(const std::function<std::optional<platform::Menu>()>& menu, QWidget* owner,
                             QContextMenuEvent* event)
{
    const std::optional<platform::Menu> items = menu ? menu() : std::nullopt;
    if (!items) {
        event->ignore();
        return;
    }
    QMenu* popup = platform::makeMenu(*items, owner);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    platform::popUpHeldOpen(*popup, event->globalPos());
}

} // namespace tervalin::app
