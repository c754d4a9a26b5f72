// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtMainQueue.h"

#include "Platform/UI/WorkInbox.h"

#include "Platform/Foundation/Scheduler/CaughtWork.h"
#include "Platform/Foundation/Scheduler/MainThreadWatch.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <future>
#include <stdexcept>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

QThread* applicationThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
        throw std::logic_error("the Qt main queue is made on the thread of the QCoreApplication");
    return application->thread();
}

// Runs what waits in the inbox, in order, until the inbox is closed: work
// that releases the queue drops everything behind it. What an item throws
// is logged and the next one runs: nothing the queue runs may end Qt's event
// loop, and the program with it.
void drain(const std::string& label, const std::shared_ptr<WorkInbox>& inbox)
{
    for (auto& work : inbox->takeAll()) {
        if (!inbox->isOpen())
            return;
        runCaught(label, work);
    }
}

// Starts a single-shot timer for whatever is left until `due`. Qt counts
// timer intervals in int milliseconds, so a longer wait is covered by a chain
// of timers, each checking the clock again when it fires. The work always
// runs from the event loop, never inside the call that scheduled it: a delay
// already over by the time the timer is armed (a short one, on a starved
// machine) would otherwise run before the caller could cancel it. Called on
// the main thread only; the timers belong to `context` and end with it.
void armTimer(std::string label, QObject* context, SteadyClock::time_point due, WorkItem item,
              std::function<void()> work)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - SteadyClock::now());
    const int interval = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
    QTimer::singleShot(interval, Qt::PreciseTimer, context,
                       [label, context, due, item, work = std::move(work)]() mutable {
                           if (item.isCancelled())
                               return;
                           if (SteadyClock::now() < due) {
                               armTimer(label, context, due, std::move(item), std::move(work));
                               return;
                           }
                           runCaught(label, work);
                       });
}

} // namespace

QtMainQueue::QtMainQueue()
    : mainThread_(applicationThread()), inbox_(std::make_shared<WorkInbox>()), context_(new QObject())
{
    auto* notifier = new QSocketNotifier(inbox_->wakeDescriptor(), QSocketNotifier::Read, context_);
    QObject::connect(notifier, &QSocketNotifier::activated, context_,
                     [label = label_, inbox = inbox_] { drain(label, inbox); });
}

QtMainQueue::~QtMainQueue()
{
    // Dropped at the end of the destructor, after the lock is released:
    // what the work holds may reach for other queues on the way out.
    const auto dropped = inbox_->close();
    if (isCurrent())
        delete context_;
    else
        context_->deleteLater();
}

// Each item runs in a frame of the main-thread watch, when one is
// installed, named after the work as it was handed in.
void QtMainQueue::async(std::function<void()> work) { inbox_->put(measuredOnMainThread(std::move(work))); }

WorkItem QtMainQueue::asyncAfter(Duration delay, std::function<void()> work)
{
    work = measuredOnMainThread(std::move(work));
    WorkItem item = WorkItem::create();
    if (delay <= Duration::zero()) {
        // Put like async, so it keeps its place among async work.
        inbox_->put([item, work = std::move(work)] {
            if (!item.isCancelled())
                work();
        });
        return item;
    }
    const auto due = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(delay);
    // A timer that fires after the queue went on another thread finds the
    // inbox closed and drops the work.
    auto guarded = [inbox = inbox_, work = std::move(work)] {
        if (inbox->isOpen())
            work();
    };
    // Timers belong to the thread that starts them, so one asked for from
    // another thread is started on the main thread.
    auto start = [label = label_, context = context_, due, item, guarded = std::move(guarded)]() mutable {
        armTimer(label, context, due, std::move(item), std::move(guarded));
    };
    if (isCurrent())
        start();
    else
        inbox_->put(std::move(start));
    return item;
}

void QtMainQueue::sync(std::function<void()> work)
{
    if (isCurrent()) {
        work();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    inbox_->put([work = measuredOnMainThread(std::move(work)), done] {
        try {
            work();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    finished.get();
}

bool QtMainQueue::shutDown(Duration)
{
    // Dropped here, after the inbox's lock is let go: what the work holds
    // (an owner of this queue, say) may hand in more work on its way out,
    // which the closed inbox refuses.
    const auto dropped = inbox_->close();
    return isCurrent();
}

bool QtMainQueue::isCurrent() const { return QThread::currentThread() == mainThread_; }

} // namespace platform
