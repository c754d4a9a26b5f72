// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/QtTaskbarEventMonitors.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace tervalin::app {

namespace {

// Sees each event once, as it reaches the application's window, and never
// keeps it.
class EventWatch final : public QObject {
public:
    EventWatch(std::uint32_t kinds, std::function<void(const MonitoredEvent&)> handler)
        : kinds_(kinds), handler_(std::move(handler))
    {
    }

    // A monitor may end from inside its own handler: it goes once the
    // event is through.
    void end()
    {
        // Stops the handler at once, though the object itself lives on until the event loop
        // deletes it.
        active_ = false;
        // The application object may already be gone when a subscription ends late.
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
        // The handler being run may be the caller, and its function is stored in this object, so
        // deleting at once would destroy it while it runs.
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt offers the same mouse event to an application filter again for the widgets it
        // reaches. Taking only QWindow receivers counts it once and makes the cast below valid.
        if (!active_ || !watched->isWindowType())
            return false;
        if (matches(*event))
            handler_(MonitoredEvent{panelWindow(static_cast<QWindow*>(watched))});
        // Returning true would swallow the event before its window got it.
        return false;
    }

private:
    bool matches(const QEvent& event) const
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return (kinds_ & MonitoredEventKinds::buttonDown) != 0;
        case QEvent::MouseMove:
            // Moves also arrive while the pointer merely hovers; only those with a button held are
            // drags.
            return (kinds_ & MonitoredEventKinds::buttonDrag) != 0
                && static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
        case QEvent::Wheel:
            return (kinds_ & MonitoredEventKinds::scrollWheel) != 0;
        default:
            return false;
        }
    }

    std::uint32_t kinds_;
    std::function<void(const MonitoredEvent&)> handler_;
    bool active_ = true;
};

} // namespace

// The window's address is its name, so an event's window compares equal to the one a panel reports
// for itself.
PanelWindow panelWindow(const QWindow* window) { return reinterpret_cast<PanelWindow>(window); }

QtTaskbarEventMonitors::QtTaskbarEventMonitors(std::shared_ptr<platform::Queue> mainQueue,
                                               platform::X11RootWatcher* watcher)
    : mainQueue_(std::move(mainQueue)), watcher_(watcher)
{
}

platform::Subscription QtTaskbarEventMonitors::addLocalMonitor(std::uint32_t kinds,
                                                               std::function<void(const MonitoredEvent&)> handler)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return {};
    auto* watch = new EventWatch(kinds, std::move(handler));
    application->installEventFilter(watch);
    // The watch has no parent and lives until end() deletes it. The QPointer turns null once it is
    // gone, so a later call does nothing.
    return platform::Subscription([watch = QPointer<EventWatch>(watch)] {
        if (EventWatch* target = watch.data(); target != nullptr)
            target->end();
    });
}

platform::Subscription QtTaskbarEventMonitors::addGlobalMonitor(std::function<void()> handler)
{
    if (watcher_ == nullptr || !watcher_->watchesPresses())
        return {};
    // The raw events also carry the presses on the application's own
    // windows, which the local monitors judge.
    return watcher_->observePointerPresses(mainQueue_, [handler = std::move(handler)] {
        // A null result means that none of the application's windows lies under the pointer.
        if (QApplication::topLevelAt(QCursor::pos()) == nullptr)
            handler();
    });
}

} // namespace tervalin::app
