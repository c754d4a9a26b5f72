// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/Menu.h"

#include <QKeySequence>

class QAction;
class QMenu;
class QObject;
class QPoint;
class QWidget;

namespace platform {

// The key sequence of a key equivalent: command is Control, option is Alt,
// control is Meta (the Super key), shift is Shift. Empty without a key.
QKeySequence keySequenceFor(const std::string& keyEquivalent, KeyModifiers modifiers);

// One action for `item`, owned by `parent`: title and the shortcut's text
// (the item's own, never the toolkit's), shortcut, enabled, a
// check mark for the on and mixed states (Qt menus have no mark of their
// own for mixed), its symbol, and its action on trigger. A separator item
// gives a separator action; a submenu item an action with its menu.
QAction* makeAction(const MenuItem& item, QObject* parent);

// A menu with the items in order, owned by `parent`.
QMenu* makeMenu(const Menu& menu, QWidget* parent);

// Keeps `menu`, about to pop up, open through a close that comes before it
// has had the focus. Qt on X decides that the application has lost the focus
// 100 ms after one of its windows did unless a window of it gets the focus
// back, and closes every open menu as it does. A menu popped up in between
// takes the keyboard, which gives it the focus, but when the decision is
// carried out first (the main thread was busy), the menu is closed as it
// shows: a click on the tray icon right after a window of ours closed seemed
// to do nothing. Once the menu has had the focus, the application's losing
// it closes the menu as before; a choice, a click outside and Escape hide it
// as ever.
void holdOpenUntilFocused(QMenu& menu);

// Pops `menu` up at `at`, held open until it has had the focus
// (holdOpenUntilFocused): how each menu of ours that a click opens while
// another program may have the focus shows, the tray's and the taskbar's
// alike.
void popUpHeldOpen(QMenu& menu, const QPoint& at);

} // namespace platform
