// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtMenus.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QWindow>

namespace platform {

namespace {

// Turns menu descriptions into Qt menus. makeMenu hands each item to makeAction, which calls
// itself for the items of a submenu and takes the shortcut from keySequenceFor and the picture
// from symbolIcon. popUpHeldOpen installs the close filter of holdOpenUntilFocused before it shows
// the menu, so that even the first close event meets the filter.
QIcon symbolIcon(const std::string& name)
{
    constexpr int size = 16;
    const qreal ratio = qApp->devicePixelRatio();
    // The pixmap is sized in device pixels: at a ratio of 1.5 the 16-point icon gets 24 by 24.
    // With the ratio set on it, the painter still works in 0 to 16.
    QPixmap pixmap(static_cast<int>(size * ratio), static_cast<int>(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    SymbolRegistry::standard().paint(painter, QRectF(0, 0, size, size), name,
                                     QApplication::palette().color(QPalette::WindowText));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QKeySequence keySequenceFor(const std::string& keyEquivalent, KeyModifiers modifiers)
{
    if (keyEquivalent.empty())
        return {};
    // Qt's codes of the printable keys are their Latin-1 upper-case
    // characters: ',' is Key_Comma, 'q' Key_Q, ' ' Key_Space.
    const QString key = QString::fromStdString(keyEquivalent);
    // Only the first UTF-16 unit counts. Both "q" and "Q" become Key_Q, so shift must come from
    // the modifiers: "q" with commandModifier gives Ctrl+Q.
    const auto code = static_cast<Qt::Key>(key.at(0).toUpper().unicode());
    Qt::KeyboardModifiers qtModifiers;
    if (modifiers & commandModifier)
        qtModifiers |= Qt::ControlModifier;
    if (modifiers & optionModifier)
        qtModifiers |= Qt::AltModifier;
    if (modifiers & controlModifier)
        qtModifiers |= Qt::MetaModifier;
    if (modifiers & shiftModifier)
        qtModifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(qtModifiers, code));
}

QAction* makeAction(const MenuItem& item, QObject* parent)
{
    auto* action = new QAction(parent);
    if (item.isSeparator) {
        action->setSeparator(true);
        return action;
    }
    // A menu shows what follows a tab as the item's shortcut, and then
    // leaves out the name it would make of the key sequence itself.
    QString text = QString::fromStdString(item.title);
    if (!item.shortcutText.empty())
        text += QLatin1Char('\t') + QString::fromStdString(item.shortcutText);
    action->setText(text);
    action->setEnabled(item.enabled);
    action->setShortcut(keySequenceFor(item.keyEquivalent, item.modifiers));
    // The shortcut still works, but a context menu does not draw it, so an item without
    // shortcutText shows none.
    action->setShortcutVisibleInContextMenu(false);
    if (item.state != MenuItemState::off) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    if (!item.symbolName.empty())
        action->setIcon(symbolIcon(item.symbolName));
    if (!item.submenu.empty()) {
        // Made without a parent, because `parent` need not be a widget and setMenu takes no
        // ownership. An item with a submenu never connects its own action.
        auto* submenu = new QMenu(QString::fromStdString(item.title));
        for (const MenuItem& child : item.submenu)
            submenu->addAction(makeAction(child, submenu));
        // The action owns nothing of its menu, so the menu goes with it.
        QObject::connect(action, &QObject::destroyed, submenu, &QObject::deleteLater);
        action->setMenu(submenu);
    } else if (item.action) {
        // The lambda keeps a copy of the callback, so `item` may be gone by the time the action
        // triggers.
        QObject::connect(action, &QAction::triggered, action, [run = item.action] { run(); });
    }
    return action;
}

QMenu* makeMenu(const Menu& menu, QWidget* parent)
{
    auto* result = new QMenu(QString::fromStdString(menu.title), parent);
    for (const MenuItem& item : menu.items)
        result->addAction(makeAction(item, result));
    return result;
}

void holdOpenUntilFocused(QMenu& menu)
{
    class Hold final : public QObject {
    public:
        // Being a child of the menu, the filter and its focus connection last exactly as long as
        // the menu does.
        explicit Hold(QMenu& held) : QObject(&held), menu_(held)
        {
            connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
                if (window != nullptr && window == menu_.windowHandle())
                    focused_ = true;
            });
            held.installEventFilter(this);
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // focused_ is never reset, so after the first focus every close passes. Events other
            // than Close pass from the start.
            if (focused_ || watched != &menu_ || event->type() != QEvent::Close)
                return false;
            // Ignoring the event tells the caller that the close was refused; returning true keeps
            // the menu from handling it.
            event->ignore();
            return true;
        }

    private:
        QMenu& menu_;
        bool focused_ = false;
    };
    new Hold(menu);
}

void popUpHeldOpen(QMenu& menu, const QPoint& at)
{
    holdOpenUntilFocused(menu);
    menu.popup(at);
}

} // namespace platform
