#include "Platform/UI/QtMainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

QObject* makeContext()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
        throw std::logic_error("the Qt main queue is made on the thread of the QCoreApplication");
    return new QObject();
}

// Starts a single-shot timer for whatever is left until `due`. Qt counts
// timer intervals in int milliseconds, so a longer wait is covered by a chain
// of timers, each checking the clock again when it fires.
void armTimer(QObject* context, SteadyClock::time_point due, WorkItem item, std::function<void()> work)
{
    if (item.isCancelled())
        return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - SteadyClock::now());
    if (left.count() <= 0) {
        work();
        return;
    }
    const int interval = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX));
    QTimer::singleShot(interval, Qt::PreciseTimer, context,
                       [context, due, item, work = std::move(work)]() mutable {
                           armTimer(context, due, std::move(item), std::move(work));
                       });
}

} // namespace

QtMainQueue::QtMainQueue() : context_(makeContext()) {}

QtMainQueue::~QtMainQueue()
{
    if (isCurrent())
        delete context_;
    else
        context_->deleteLater();
}

void QtMainQueue::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

void QtMainQueue::async(std::function<void()> work) { post(std::move(work)); }

WorkItem QtMainQueue::asyncAfter(Duration delay, std::function<void()> work)
{
    WorkItem item = WorkItem::create();
    if (delay <= Duration::zero()) {
        // Posted like async, so it keeps its place among async work.
        post([item, work = std::move(work)] {
            if (!item.isCancelled())
                work();
        });
        return item;
    }
    const auto due = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(delay);
    // Timers belong to the thread that starts them, so one asked for from
    // another thread is started on the main thread.
    auto start = [context = context_, due, item, work = std::move(work)]() mutable {
        armTimer(context, due, std::move(item), std::move(work));
    };
    if (isCurrent())
        start();
    else
        post(std::move(start));
    return item;
}

void QtMainQueue::sync(std::function<void()> work)
{
    if (isCurrent()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        context_,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

bool QtMainQueue::isCurrent() const { return QThread::currentThread() == context_->thread(); }

} // namespace platform
