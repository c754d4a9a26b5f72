// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtApplicationPresence.h"

#include "Platform/UI/QtMenus.h"
#include "Platform/UI/X11TaskbarState.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// Gives application windows their taskbar state and main menu shortcuts, both when a window is
// shown and when the policy or menu changes. An event filter on the application catches each show;
// present() records the policy as a window property, then a queued call leads to applyToDisplay(),
// which hands the X window id to the display queue. The two properties named here hold the state
// for each window, so no list of windows has to be kept.
const char* const skipsTaskbarProperty = "tervalinSkipsTaskbar";
const char* const mainMenuProperty = "tervalinMainMenuActions";

bool isApplicationWindow(const QWidget& widget)
{
    if (!widget.isWindow())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

} // namespace

// taskbarState stays null until the queue's first job has made it. Later jobs use it unchecked, so
// the queue must run its jobs in order. Each job holds a share of this struct, which therefore
// outlives the presence if a job is still waiting.
struct QtApplicationPresence::Display {
    std::unique_ptr<X11TaskbarState> taskbarState;
};

QtApplicationPresence::QtApplicationPresence(std::shared_ptr<Queue> displayQueue, QObject* parent)
    : QObject(parent), displayQueue_(std::move(displayQueue))
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        display_ = std::make_shared<Display>();
        // Opening the connection waits on the server too. The queue's work
        // never holds up the program's end: a server that stopped answering
        // keeps its thread, which is let go of instead of joined.
        asyncUnjoined(displayQueue_,
                      [display = display_] { display->taskbarState = std::make_unique<X11TaskbarState>(); });
    }
    qApp->installEventFilter(this);
}

QtApplicationPresence::~QtApplicationPresence() { qApp->removeEventFilter(this); }

bool QtApplicationPresence::skipsTaskbar(const QWidget& window)
{
    return window.property(skipsTaskbarProperty).toBool();
}

// Hidden windows are passed over here; they get the policy in force when they are next shown.
void QtApplicationPresence::setActivationPolicy(ActivationPolicy policy)
{
    policy_ = policy;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && isApplicationWindow(*window))
            present(*window);
    }
}

void QtApplicationPresence::activate()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && isApplicationWindow(*window)) {
            window->raise();
            window->activateWindow();
        }
    }
}

// Hidden windows are included, so their old actions go at once too.
void QtApplicationPresence::setMainMenu(std::vector<Menu> menus)
{
    mainMenu_ = std::move(menus);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isApplicationWindow(*window))
            addMainMenu(*window);
    }
}

bool QtApplicationPresence::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isApplicationWindow(*widget)) {
            addMainMenu(*widget);
            present(*widget);
        }
    }
    return QObject::eventFilter(watched, event);
}

void QtApplicationPresence::present(QWidget& window)
{
    // The property is set on every platform, so skipsTaskbar() answers even where there is no
    // display to tell.
    const bool skips = policy_ == ActivationPolicy::accessory;
    window.setProperty(skipsTaskbarProperty, skips);
    if (!display_)
        return;
    // Once the show has reached the display: the window has its X id and
    // Qt has written the states it keeps itself.
    QMetaObject::invokeMethod(
        this, [this, target = QPointer<QWidget>(&window)] { applyToDisplay(target.data()); }, Qt::QueuedConnection);
}

// Runs a turn of the event loop after present(), by when the window may be deleted (the QPointer
// then gives null) or hidden again.
void QtApplicationPresence::applyToDisplay(QWidget* window)
{
    if (window == nullptr || !window->isVisible())
        return;
    // The id and the flag are read here on the main thread; the job gets plain values and never
    // touches the widget.
    const auto id = static_cast<std::uint32_t>(window->winId());
    asyncUnjoined(displayQueue_, [display = display_, id, skips = skipsTaskbar(*window)] {
        display->taskbarState->setSkipsTaskbar(id, skips);
    });
}

void QtApplicationPresence::addMainMenu(QWidget& window)
{
    // The actions of an earlier main menu go first.
    const auto old = window.property(mainMenuProperty).value<QList<QAction*>>();
    for (QAction* action : old) {
        window.removeAction(action);
        delete action;
    }
    QList<QAction*> added;
    // The lambda receives itself as `self` because it cannot name itself to recurse. An item with
    // a submenu adds only what the submenu holds, not an action of its own.
    const auto addItems = [&](const auto& self, const std::vector<MenuItem>& items) -> void {
        for (const MenuItem& item : items) {
            if (!item.submenu.empty()) {
                self(self, item.submenu);
                continue;
            }
            // The actions are there for their shortcuts, so an item without a key adds nothing.
            if (item.isSeparator || item.keyEquivalent.empty())
                continue;
            QAction* action = makeAction(item, &window);
            // Every window has its own copy of each action; a wider context would make the copies'
            // equal shortcuts ambiguous, and Qt would trigger none of them.
            action->setShortcutContext(Qt::WindowShortcut);
            window.addAction(action);
            added.push_back(action);
        }
    };
    for (const Menu& menu : mainMenu_)
        addItems(addItems, menu.items);
    window.setProperty(mainMenuProperty, QVariant::fromValue(added));
}

} // namespace platform
