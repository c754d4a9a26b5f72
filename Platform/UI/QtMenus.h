// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/Menu.h"

#include <QKeySequence>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace platform {

// The key sequence of a key equivalent: command is Control, option is Alt,
// control is Meta (the Super key), shift is Shift. Empty without a key.
QKeySequence keySequenceFor(const std::string& keyEquivalent, KeyModifiers modifiers);

// One action for `item`, owned by `parent`: title, shortcut, enabled, a
// check mark for the on and mixed states (Qt menus have no mark of their
// own for mixed), its symbol, and its action on trigger. A separator item
// gives a separator action; a submenu item an action with its menu.
QAction* makeAction(const MenuItem& item, QObject* parent);

// A menu with the items in order, owned by `parent`.
QMenu* makeMenu(const Menu& menu, QWidget* parent);

} // namespace platform
