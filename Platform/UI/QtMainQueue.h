#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <string>

class QObject;

namespace platform {

// The main queue of a Qt program: its work runs as events of Qt's own event
// loop on the application's thread, between the toolkit's events, so models
// driven by a Scheduler and widgets share one thread without knowing of each
// other. Like the main queue of a program without a toolkit, the main thread
// counts as the queue's own at all times, so sync from there runs inline.
// Work still pending when the queue goes is dropped.
class QtMainQueue final : public Queue {
public:
    // Throws std::logic_error unless called on the thread of an existing
    // QCoreApplication.
    QtMainQueue();
    ~QtMainQueue() override;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    const std::string& label() const override { return label_; }
    // Both callable from any thread.
    void async(std::function<void()> work) override;
    // Timed by Qt's precise timers, never early: a delay is rounded up to
    // whole milliseconds and measured from the call, also when the call
    // comes from another thread.
    WorkItem asyncAfter(Duration delay, std::function<void()> work) override;
    // From another thread: waits until the event loop has run the work and
    // rethrows what it threw, so it blocks while the loop is not running.
    void sync(std::function<void()> work) override;
    bool isCurrent() const override;

private:
    void post(std::function<void()> work);

    const std::string label_ = "main";
    // Every piece of work is delivered to this object, which lives on the
    // main thread; deleting it drops whatever is still on its way.
    QObject* context_;
};

} // namespace platform
