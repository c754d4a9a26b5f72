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
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return {};
    if (entries_->empty()) {
        keymap_ = loadApplicationKeymap();
        application->installEventFilter(this);
    }
    auto entry = std::make_shared<Entry>(Entry{std::move(handler)});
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

bool QtKeyDownMonitors::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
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
        if ((*it)->handler(*keyDown))
            return true;
    }
    lastPassed_ = press;
    return false;
}

} // namespace platform
