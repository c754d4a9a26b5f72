// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <memory>
#include <string>

class QObject;
class QThread;

namespace platform {

class WorkInbox;

// The main queue of a Qt program: its work runs as events of Qt's own event
// loop on the application's thread, between the toolkit's events, so models
// driven by a Scheduler and widgets share one thread without knowing of each
// other. Like the main queue of a program without a toolkit, the main thread
// counts as the queue's own at all times, so sync from there runs inline.
// Work still pending when the queue goes is dropped, whichever thread lets
// it go. What a piece of work throws is logged and the queue goes on.
class QtMainQueue final : public Queue {
public:
    // Throws std::logic_error unless called on the thread of an existing
    // QCoreApplication, std::system_error when the wake-up descriptor cannot
    // be made.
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
    // Throws std::future_error (broken promise) when the queue goes before
    // the work could run.
    void sync(std::function<void()> work) override;
    bool isCurrent() const override;
    // Closes the queue's inbox: pending work, delayed work included, is
    // dropped, and so is work handed in later, whose closures are destroyed
    // at once. Called on the main thread when the event loop has returned,
    // as a program takes itself apart; from another thread it cannot know
    // whether the main thread is in the middle of an item, and says false.
    bool shutDown(Duration limit) override;

private:
    const std::string label_ = "main";
    QThread* const mainThread_;
    // Shared with the notifier that drains it, so it outlives the notifier
    // whichever thread lets the queue go.
    const std::shared_ptr<WorkInbox> inbox_;
    // Lives on the main thread and owns what Qt does there for the queue:
    // the wake-up notifier and the timers of delayed work.
    QObject* context_;
};

} // namespace platform
