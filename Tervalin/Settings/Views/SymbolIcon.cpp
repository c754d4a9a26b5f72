// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SymbolIcon.h"

#include "Platform/UI/StatusItemIcon.h"

#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace tervalin::settings {

// Draws a symbol once into a pixmap and wraps it in an icon, which both button makers then set on
// a new button using that button's own palette. The colour is fixed at that moment: after a
// palette change the icon has to be made again, from the name kept in "symbolName".
QIcon symbolIcon(const QString& symbolName, const QWidget& widget)
{
    return QIcon(platform::statusSymbolPixmap(symbolName.toStdString(), 16,
                                              widget.palette().color(QPalette::ButtonText)));
}

QPushButton* symbolButton(const QString& title, const QString& symbolName)
{
    auto* button = new QPushButton(title);
    button->setIcon(symbolIcon(symbolName, *button));
    button->setProperty("symbolName", symbolName);
    return button;
}

QToolButton* borderlessSymbolButton(const QString& symbolName)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbolName, *button));
    button->setProperty("symbolName", symbolName);
    return button;
}

} // namespace tervalin::settings
