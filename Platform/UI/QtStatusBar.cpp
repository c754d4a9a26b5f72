// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtStatusBar.h"

#include "Platform/UI/QtMenus.h"
#include "Platform/UI/StatusItemIcon.h"
#include "Platform/UI/x11/X11TrayHostWatch.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>

namespace platform {

namespace {

// Drawn large; the tray scales the icon to its slots.
constexpr int iconSize = 64;

// Shows status items as tray icons and reports when a tray comes or goes. An item turns tray
// activations into clicks for its handler and shows itself only while it is both wanted and has an
// icon. The bar starts its watch with the first observer; news from the watch is queued to the
// main thread, where Qt's answer is compared with the last known one and observers are called on a
// difference.
KeyModifiers currentModifiers()
{
    // Asks for the keys held right now instead of relying on the last input event the application
    // received, since the tray's click may happen outside its windows.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    KeyModifiers modifiers = noModifier;
    if (held & Qt::ControlModifier)
        modifiers |= commandModifier;
    if (held & Qt::AltModifier)
        modifiers |= optionModifier;
    if (held & Qt::MetaModifier)
        modifiers |= controlModifier;
    if (held & Qt::ShiftModifier)
        modifiers |= shiftModifier;
    return modifiers;
}

QColor trayColor() { return QApplication::palette().color(QPalette::WindowText); }

} // namespace

QtStatusItem::QtStatusItem(QObject* parent) : QObject(parent), tray_(new QSystemTrayIcon(this))
{
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The handler is looked up at each click, so it can be set, replaced or emptied at any
        // time.
        if (!handler_)
            return;
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            handler_({MouseButton::left, currentModifiers()});
            break;
        case QSystemTrayIcon::Context:
            handler_({MouseButton::right, currentModifiers()});
            break;
        case QSystemTrayIcon::MiddleClick:
            handler_({MouseButton::other, currentModifiers()});
            break;
        case QSystemTrayIcon::DoubleClick:
        case QSystemTrayIcon::Unknown:
            break;
        }
    });
}

QtStatusItem::~QtStatusItem() { tray_->hide(); }

void QtStatusItem::setImage(const StatusItemImage& image)
{
    QIcon icon;
    if (!image.encoded.empty()) {
        QPixmap picture;
        // The sources are tried in order: encoded bytes, file, symbol. Bytes that do not decode
        // leave the icon null, so the next source gets its turn.
        if (picture.loadFromData(reinterpret_cast<const uchar*>(image.encoded.data()),
                                 static_cast<uint>(image.encoded.size())))
            icon = QIcon(picture);
    }
    if (icon.isNull() && !image.file.empty())
        icon = QIcon(QString::fromStdString(image.file.string()));
    if (icon.isNull() && !image.symbolName.empty())
        icon = QIcon(statusSymbolPixmap(image.symbolName, iconSize, trayColor()));
    tray_->setIcon(icon);
    // With no usable source the item loses its icon and update() hides it, though isVisible()
    // still reports what was asked for.
    hasIcon_ = !icon.isNull();
    update();
}

void QtStatusItem::setTitle(const std::string& title)
{
    // Title and image share the single icon, so whichever was set last is the one shown.
    tray_->setIcon(QIcon(statusTitlePixmap(QString::fromStdString(title), iconSize, trayColor())));
    hasIcon_ = true;
    update();
}

void QtStatusItem::setToolTip(const std::string& toolTip) { tray_->setToolTip(QString::fromStdString(toolTip)); }

void QtStatusItem::setVisible(bool visible)
{
    visible_ = visible;
    update();
}

// The tray refuses an icon without a picture, so an item shows once it has one.
void QtStatusItem::update() { tray_->setVisible(visible_ && hasIcon_); }

void QtStatusItem::setClickHandler(std::function<void(const StatusItemClick&)> handler)
{
    handler_ = std::move(handler);
}

void QtStatusItem::popUpMenu(const Menu& menu)
{
    QMenu* shown = makeMenu(menu, nullptr);
    // Nothing else owns the menu, so closing it deletes it. A close refused by the hold does not
    // delete it.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    const auto place = frame();
    // Opens at the lower left corner of the icon: a frame at x 100, y 0 with height 24 gives (100,
    // 24). Without a known frame the pointer's position serves.
    const QPoint at = place ? QPoint(static_cast<int>(place->x), static_cast<int>(place->y + place->height))
                            : QCursor::pos();
    // The tray's click leaves the focus where it was: the application may
    // just have lost it.
    popUpHeldOpen(*shown, at);
}

std::optional<ScreenRect> QtStatusItem::frame() const
{
    const QRect geometry = tray_->geometry();
    if (!geometry.isValid() || geometry.isEmpty())
        return std::nullopt;
    return ScreenRect{static_cast<double>(geometry.x()), static_cast<double>(geometry.y()),
                      static_cast<double>(geometry.width()), static_cast<double>(geometry.height())};
}

QtStatusBar::QtStatusBar() = default;

QtStatusBar::~QtStatusBar()
{
    // The watch's thread first: then nothing more reaches the context.
    watch_.reset();
    // Calls and timers still pending for the context are dropped with it, so none of them reaches
    // a destroyed bar.
    mainThreadContext_.reset();
}

std::unique_ptr<StatusItem> QtStatusBar::addItem(StatusItemLength) { return std::make_unique<QtStatusItem>(); }

bool QtStatusBar::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

Subscription QtStatusBar::observeAvailability(std::function<void(bool available)> handler)
{
    // Sets the starting point for comparison before any news can come. The handler is not called
    // with this value; it hears only of later changes.
    if (!lastKnown_)
        lastKnown_ = isAvailable();
    // One watch serves all observers. On platforms other than xcb none is made, and the handlers
    // are not called.
    if (!mainThreadContext_ && QGuiApplication::platformName() == QLatin1String("xcb")) {
        mainThreadContext_ = std::make_unique<QObject>();
        QObject* context = mainThreadContext_.get();
        watch_ = std::make_unique<X11TrayHostWatch>([this, context] {
            // The watch calls from its own thread, so the work is only posted here and runs in the
            // context's thread.
            QMetaObject::invokeMethod(
                context,
                [this, context] {
                    availabilityMayHaveChanged();
                    // Qt hears of the tray on a connection of its own, maybe
                    // after this one: ask it again once it surely has.
                    QTimer::singleShot(std::chrono::seconds(1), context, [this] { availabilityMayHaveChanged(); });
                },
                Qt::QueuedConnection);
        });
    }
    // Functions cannot be compared, so the shared pointer gives each handler an identity by which
    // it can be removed.
    auto observer = std::make_shared<std::function<void(bool)>>(std::move(handler));
    observers_->push_back(observer);
    // Weak pointers let a subscription outlive the bar: once the list is gone, cancelling does
    // nothing.
    return Subscription([observers = std::weak_ptr(observers_), observer = std::weak_ptr(observer)] {
        if (const auto list = observers.lock())
            std::erase(*list, observer.lock());
    });
}

void QtStatusBar::availabilityMayHaveChanged()
{
    const bool available = isAvailable();
    // Each piece of news leads here twice, at once and a second later; the unchanged answer is
    // dropped so observers hear of a change once.
    if (available == lastKnown_)
        return;
    lastKnown_ = available;
    // Handlers may add or remove observers while they run, so the loop walks a copy. One removed
    // during the round is still called in it, as the copy keeps it alive.
    const Observers current = *observers_;
    for (const auto& observer : current)
        (*observer)(available);
}

} // namespace platform
