// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QPushButton;
class QToolButton;
class QWidget;

namespace tervalin::settings {

// A system symbol as a button's or menu entry's icon, in the text colour
// of `widget`.
QIcon symbolIcon(const QString& symbolName, const QWidget& widget);

// A push button with a title and a symbol; the symbol's name stays
// readable as "symbolName".
QPushButton* symbolButton(const QString& title, const QString& symbolName);
// A borderless tool button showing only a symbol, named as above.
QToolButton* borderlessSymbolButton(const QString& symbolName);

} // namespace tervalin::settings
