// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtKeyDownMonitors.h"

#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/UI/QtKeyEvents.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace platform {

QtKeyDownMonitors::QtKeyDownMonitors() = default;

QtKeyDownMonitors::~QtKeyDownMonitors()
{
    if (!entries_->empty() && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

Subscription QtKeyDownMonitors::addLocalMonitor(Handler handler)
{
    return add(std::make_shared<Entry>(Entry{std::move(handler), nullptr}));
}

Subscription QtKeyDownMonitors::addModifierMonitor(ModifierHandler handler)
{
    return add(std::make_shared<Entry>(Entry{nullptr, std::move(handler)}));
}

Subscription QtKeyDownMonitors::add(std::shared_ptr<Entry> entry)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return {};
    if (entries_->empty()) {
        keymap_ = loadApplicationKeymap();
        heldModifiers_.clear();
        application->installEventFilter(this);
    }
    entries_->push_back(entry);
    return Subscription([this, entries = std::weak_ptr<Entries>(entries_), weak = std::weak_ptr<Entry>(entry)] {
        // The entries live as long as the monitors object.
        if (entries.lock())
            if (auto current = weak.lock())
                remove(current);
    });
}

void QtKeyDownMonitors::remove(const std::shared_ptr<Entry>& entry)
{
    std::erase(*entries_, entry);
    if (entries_->empty() && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool QtKeyDownMonitors::modifierKeyEvent(const QEvent& event)
{
    const auto& keyEvent = static_cast<const QKeyEvent&>(event);
    const std::optional<std::uint64_t> flag = modifierFlagOfKey(keyEvent.key());
    if (!flag || keyEvent.isAutoRepeat())
        return false;
    // The same event passes the window and each widget on its way; only
    // its first pass changes the held set.
    std::uint64_t before = 0;
    for (const auto& [code, bit] : heldModifiers_)
        before |= bit;
    if (event.type() == QEvent::KeyPress)
        heldModifiers_[{keyEvent.nativeScanCode(), keyEvent.key()}] = *flag;
    else
        heldModifiers_.erase({keyEvent.nativeScanCode(), keyEvent.key()});
    std::uint64_t after = 0;
    for (const auto& [code, bit] : heldModifiers_)
        after |= bit;
    if (after == before)
        return false;
    const Entries entries = *entries_;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if ((*it)->modifierHandler && (*it)->modifierHandler(ModifierChangeEvent{after}))
            return true;
    }
    return false;
}

bool QtKeyDownMonitors::eventFilter(QObject* watched, QEvent* event)
{
    // Keys released in another application's window never reach us.
    if (event->type() == QEvent::ApplicationDeactivate)
        heldModifiers_.clear();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride
        && event->type() != QEvent::KeyRelease)
        return false;
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    if (event->type() != QEvent::ShortcutOverride && modifierFlagOfKey(keyEvent.key()))
        return modifierKeyEvent(*event);
    if (event->type() == QEvent::KeyRelease)
        return false;
    const auto keyDown = keyDownEventFrom(keyEvent, keymap_.get());
    if (!keyDown)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claiming the override keeps shortcuts from taking a key a monitor
        // may want; the press itself comes next.
        event->accept();
        return true;
    }
    // A press the monitors let pass travels on from the window to the focus
    // widget and up its parents, each time through this filter: they hear
    // of it once.
    const SeenPress press{event, keyEvent.timestamp(), keyEvent.key()};
    if (press == lastPassed_)
        return false;
    const Entries entries = *entries_;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if ((*it)->handler && (*it)->handler(*keyDown))
            return true;
    }
    lastPassed_ = press;
    return false;
}

} // namespace platform
