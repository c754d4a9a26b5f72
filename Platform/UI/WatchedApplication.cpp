// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/WatchedApplication.h"

#include "Platform/Foundation/Scheduler/MainThreadWatch.h"
#include "Platform/Foundation/Scheduler/linux/MainThreadWatching.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QMetaEnum>

#include <string>
#include <typeinfo>

namespace platform {

namespace {

// Feeds the main-thread watch from Qt: the constructor ties the event dispatcher's sleep and wake
// signals to it, notify runs deliveries inside a frame, and eventTypeName is handed over to put
// names to event numbers.
std::string eventTypeName(int type)
{
    // Null for a number without a name in the enum: 1001 gives "event 1001".
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key != nullptr ? std::string(key) + " event" : "event " + std::to_string(type);
}

} // namespace

WatchedApplication::WatchedApplication(int& argc, char** argv, const Logger& logger) : QApplication(argc, argv)
{
    MainThreadWatch* watch = &watchMainThread(logger, eventTypeName);
    // The QApplication base has created it by now.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [watch] { watch->willWait(); });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, this, [watch] { watch->didWake(); });
}

bool WatchedApplication::notify(QObject* receiver, QEvent* event)
{
    MainThreadWatch* watch = MainThreadWatch::current();
    if (watch == nullptr || event == nullptr)
        return QApplication::notify(receiver, event);
    // Held until delivery returns, so nested deliveries run inside it. The receiver's type is read
    // first because delivery may delete the receiver.
    const auto frame = watch->enterEvent(
        WorkName{nullptr, receiver != nullptr ? &typeid(*receiver) : nullptr, static_cast<int>(event->type())});
    return QApplication::notify(receiver, event);
}

} // namespace platform
