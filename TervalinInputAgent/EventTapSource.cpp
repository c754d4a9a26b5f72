// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/EventTapSource.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/Foundation/Scheduler/linux/RunLoop.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Runtime/VantrelSignpostLog.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>


namespace tervalin::input_agent {

using platform::EventTap;
using platform::InputEvent;
using platform::InputEventType;
using vantrel::core::EventSourceStatus;
using vantrel::core::VantrelLogger;

// Runs the event tap on a thread of its own and keeps it enabled. start() makes a thread whose
// threadBody() creates the tap, stores it, attaches it to a run loop and serves it until stop() or
// shutDown() takes both away. Tapped events arrive in onEvent(), which deals with the system's
// disable notices itself and hands the rest to the handler. stateLock_ guards the thread, tap and
// loop state, and a generation number tells a thread whether that state is still its own. Status
// reports go out with stateLock_ released.
class EventTapSource::Core : public std::enable_shared_from_this<Core> {
public:
    Core(platform::InputSystem& input, platform::Scheduler& scheduler, EventHandler handler,
         InterceptedKeysProvider interceptedKeys)
        : input_(input), scheduler_(scheduler), handler_(std::move(handler)),
          interceptedKeys_(std::move(interceptedKeys)),
          rearmQueue_(scheduler.makeSerialQueue(std::string(rearmQueueLabel)))
    {
    }

    void refreshInterceptedKeys()
    {
        // With no tap there is nothing to tell: threadBody() asks for the keys itself once it has
        // stored a new tap.
        if (auto tap = currentTap())
            applyInterceptedKeys(*tap);
    }

    StatusHandler statusHandler() const
    {
        std::lock_guard lock(statusMutex_);
        // The caller gets a copy that a later setStatusHandler() does not touch; an empty function
        // means that no handler is set.
        return statusHandler_ ? *statusHandler_ : StatusHandler();
    }

    void setStatusHandler(StatusHandler handler)
    {
        std::lock_guard lock(statusMutex_);
        // An empty function is stored as null, so report() needs to test only the pointer. A
        // report that has already picked up the former handler may still call it after this
        // returns.
        statusHandler_ = handler ? std::make_shared<const StatusHandler>(std::move(handler)) : nullptr;
    }

    void start()
    {
        // Filled under stateLock_ but joined after its release, so that nobody else has to wait
        // for the lock during the joins.
        std::vector<std::thread> ended;
        {
            std::unique_lock lock(stateLock_);
            // A thread that gave up is only reporting why: this start is the
            // retry that report asks for, so it waits for that thread's end
            // instead of being taken for a running tap and lost.
            threadEnded_.wait(lock, [this] { return !givingUp_; });
            // After a stop() the old thread may still count as running; stopRequested_ then lets
            // this start make a new thread beside it instead of returning.
            if (threadRunning_ && !stopRequested_)
                return;
            stopRequested_ = false;
            // Example: a start gives generation 1, a stop and another start give 2. With
            // stopRequested_ false again, thread 1 could not tell from that flag that it was
            // stopped; comparing 1 with 2 tells it.
            const std::int64_t generation = ++generation_;
            threadRunning_ = true;
            ended = takeEndedThreads();
            auto done = std::make_shared<std::atomic<bool>>(false);
            // The thread waits on stateLock_ first, so it starts for real only
            // once this start has released it.
            threads_.push_back(ThreadEntry{std::thread([self = shared_from_this(), generation, done] {
                                               self->threadBody(generation);
                                               // Set as the thread's last step, so a join made
                                               // after seeing it hardly has to wait.
                                               done->store(true);
                                           }),
                                           done});
        }
        for (auto& thread : ended)
            thread.join();
    }

    void stop()
    {
        std::shared_ptr<platform::RunLoop> loop;
        std::shared_ptr<EventTap> tap;
        {
            std::lock_guard lock(stateLock_);
            // Once both are taken, isCurrentTap() is false for the old tap, which keeps its thread
            // from reporting a failure that this stop itself brought about.
            loop = std::exchange(runLoop_, nullptr);
            tap = std::exchange(tap_, nullptr);
            // threadRunning_ stays true until the thread clears it, so this flag is what start()
            // and a thread still making its tap go by.
            stopRequested_ = true;
        }
        if (tap) {
            tap->setEnabled(false);
            tap->invalidate();
        }
        if (loop)
            loop->stop();
        // Sent on the caller's thread, even when nothing was running, and without waiting for the
        // tap thread: a later start() or shutDown() joins that one.
        report(EventSourceStatus::stopped());
    }

    // Ends every thread for good, without reporting.
    void shutDown()
    {
        std::shared_ptr<platform::RunLoop> loop;
        std::shared_ptr<EventTap> tap;
        std::vector<ThreadEntry> threads;
        {
            std::lock_guard lock(stateLock_);
            loop = std::exchange(runLoop_, nullptr);
            tap = std::exchange(tap_, nullptr);
            stopRequested_ = true;
            ++generation_;
            // The threads need stateLock_ to reach their end, so they are taken out here and
            // joined after its release; joining under the lock would deadlock. A repeated call
            // finds nothing left to end.
            threads = std::move(threads_);
        }
        if (tap)
            tap->invalidate();
        if (loop)
            loop->stop();
        for (auto& entry : threads)
            entry.thread.join();
    }

private:
    // One at a time, so that the set asked for last is the one in force.
    void applyInterceptedKeys(EventTap& tap)
    {
        // Without a provider the tap keeps the key set it was made with.
        if (!interceptedKeys_)
            return;
        std::lock_guard lock(interceptedKeysLock_);
        // The provider runs with interceptedKeysLock_ held, so it must not call
        // refreshInterceptedKeys(): the mutex is not recursive.
        tap.setInterceptedKeys(interceptedKeys_());
    }

    struct ThreadEntry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Called with stateLock_ held.
    std::vector<std::thread> takeEndedThreads()
    {
        std::vector<std::thread> ended;
        std::erase_if(threads_, [&ended](ThreadEntry& entry) {
            if (!entry.done->load())
                return false;
            // Destroying a std::thread that is still joinable terminates the program, so the
            // handle leaves the entry before the entry is erased.
            ended.push_back(std::move(entry.thread));
            return true;
        });
        return ended;
    }

    // Neither replaced by a newer start nor stopped. Called with stateLock_
    // held.
    bool isCurrentLocked(std::int64_t generation) const { return generation_ == generation && !stopRequested_; }

    // Not stopped or replaced since the thread stored it.
    bool isCurrentTap(const std::shared_ptr<EventTap>& tap) const
    {
        std::lock_guard lock(stateLock_);
        return tap_ == tap;
    }

    void threadBody(std::int64_t generation)
    {
        platform::nameCurrentThread(threadName);

        auto loop = std::make_shared<platform::RunLoop>();
        {
            std::lock_guard lock(stateLock_);
            // A newer start replaced this thread, or a stop came before the
            // tap existed: make none.
            if (!isCurrentLocked(generation)) {
                clearLocked(generation);
                return;
            }
            runLoop_ = loop;
        }

        // The callback may hold a bare this because it runs on this thread, whose closure keeps a
        // shared_ptr to the Core until threadBody() has returned.
        auto tap = input_.createSessionEventTap(
            eventMask, [this](InputEventType type, InputEvent& event) { return onEvent(type, event); });
        if (!tap) {
            // A stop or a newer start meanwhile has its own report.
            if (markGivingUp(generation))
                report(EventSourceStatus::missingPermission());
            clear(generation);
            return;
        }
        {
            std::lock_guard lock(stateLock_);
            // A stop that came while the tap was being made found no tap_ to invalidate, so the
            // thread has to check again and do it here.
            if (!isCurrentLocked(generation)) {
                clearLocked(generation);
                tap->invalidate();
                return;
            }
            tap_ = tap;
        }
        // Must follow the storing of tap_. A refresh before that finds no tap, but its change is
        // picked up by this query; a refresh after it finds the tap. In the other order a change
        // in between would be lost.
        applyInterceptedKeys(*tap);

        if (!tap->addToRunLoop(loop)) {
            // An enabled tap that no run loop serves would hold up the user's
            // input until the system gave up on it.
            tap->invalidate();
            if (isCurrentTap(tap) && markGivingUp(generation))
                report(EventSourceStatus::failed(std::string(runLoopSourceFailure)));
            clear(generation);
            return;
        }
        tap->setEnabled(true);
        if (isCurrentTap(tap))
            report(EventSourceStatus::running());
        loop->run();
        clear(generation);
    }

    void clear(std::int64_t generation)
    {
        std::lock_guard lock(stateLock_);
        clearLocked(generation);
    }

    void clearLocked(std::int64_t generation)
    {
        // A thread that outlived a newer start must leave everything below alone, since it now
        // describes the newer thread.
        if (generation_ != generation)
            return;
        tap_.reset();
        runLoop_.reset();
        threadRunning_ = false;
        givingUp_ = false;
        threadEnded_.notify_all();
    }

    // The thread of `generation` ends without a tap; false when a stop or a
    // newer start came first.
    bool markGivingUp(std::int64_t generation)
    {
        std::lock_guard lock(stateLock_);
        // Checked and set under one lock, so that no stop can slip in between. From here until
        // clear() a start() blocks, so the status handler must not call start() directly on this
        // thread: it would wait for itself.
        givingUp_ = isCurrentLocked(generation);
        return givingUp_;
    }

    std::shared_ptr<EventTap> currentTap() const
    {
        std::lock_guard lock(stateLock_);
        return tap_;
    }

    InputEvent* onEvent(InputEventType type, InputEvent& event)
    {
        // The two disable notices carry no input and do not reach the handler. One caused by user
        // input is repaired at once and is not counted as a timeout.
        switch (type) {
        case InputEventType::tapDisabledByUserInput:
            if (auto tap = currentTap())
                tap->setEnabled(true);
            report(EventSourceStatus::tapDisabledByUserInput());
            return nullptr;
        case InputEventType::tapDisabledByTimeout:
            applyTimeoutRule();
            return nullptr;
        default:
            break;
        }
        auto interval = vantrel::core::VantrelSignpostLog::inputAgent().beginInterval(
            vantrel::core::VantrelSignpostLog::eventTapCallback);
        InputEvent* result = handler_(type, event);
        interval.end();
        return result;
    }

    // On the tap thread, the only user of the timeout record.
    void applyTimeoutRule()
    {
        // Example: timeouts at 0, 1 and 2 s each turn the tap on again. A fourth at 4 s finds all
        // three still in the window, makes the count 4 and pauses the tap until about 7 s. Had it
        // come at 5.5 s, the one at 0 s would have been dropped and the count would be 3, so no
        // pause.
        const platform::Duration now = scheduler_.uptime();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < timeoutCount_; ++i) {
            if (now - timeouts_[i] < timeoutWindow)
                timeouts_[kept++] = timeouts_[i];
        }
        // kept is at most 3 here, because the count goes back to 0 whenever it reaches 4; the
        // index therefore stays inside the array.
        timeouts_[kept] = now;
        timeoutCount_ = kept + 1;

        if (timeoutCount_ < timeoutsThatPause) {
            if (auto tap = currentTap())
                tap->setEnabled(true);
            VantrelLogger::inputAgent().notice("Keyboard watch recovered after a timeout");
            report(EventSourceStatus::tapDisabledByTimeout());
            return;
        }
        // The record starts afresh, so the re-armed tap again gets three immediate repairs before
        // the next pause.
        timeoutCount_ = 0;
        // Left disabled meanwhile: the system delivers input unfiltered.
        rearmQueue_->asyncAfter(timeoutPause, [weak = weak_from_this()] {
            // A pending re-arm does not keep the Core alive; if it is gone by then, nothing
            // happens.
            if (auto self = weak.lock())
                self->rearm();
        });
        char message[128];
        std::snprintf(message, sizeof message,
                      "Keyboard watch stuck (repeated timeouts) — pausing it for %fs so input stays responsive",
                      platform::toSeconds(timeoutPause));
        VantrelLogger::inputAgent().error(message);
        report(EventSourceStatus::tapDisabledByTimeout());
    }

    void rearm()
    {
        // Looked up only now: after a stop during the pause there is no tap and nothing is
        // reported, and after a restart it is the new tap that gets enabled.
        auto tap = currentTap();
        if (!tap)
            return;
        tap->setEnabled(true);
        report(EventSourceStatus::running());
        VantrelLogger::inputAgent().notice("Keyboard watch re-armed after its pause");
    }

    void report(const EventSourceStatus& status) const
    {
        // The handler is called outside statusMutex_, so it may itself call setStatusHandler().
        // This reference keeps the function alive until the call returns, even if it is replaced
        // meanwhile.
        std::shared_ptr<const StatusHandler> handler;
        {
            std::lock_guard lock(statusMutex_);
            handler = statusHandler_;
        }
        if (handler)
            (*handler)(status);
    }

    // Neither service is owned; both must outlive the Core and its threads.
    platform::InputSystem& input_;
    platform::Scheduler& scheduler_;
    const EventHandler handler_;
    const InterceptedKeysProvider interceptedKeys_;
    const std::shared_ptr<platform::Queue> rearmQueue_;
    std::mutex interceptedKeysLock_;

    mutable std::mutex statusMutex_;
    std::shared_ptr<const StatusHandler> statusHandler_;

    mutable std::mutex stateLock_;
    bool threadRunning_ = false;
    // Between a thread's last report and its clear(); starts wait it out.
    bool givingUp_ = false;
    std::condition_variable threadEnded_;
    // Set by the current thread as it comes up, taken by stop() and shutDown(), dropped by
    // clearLocked(). Either may be null while a thread is running.
    std::shared_ptr<platform::RunLoop> runLoop_;
    std::shared_ptr<EventTap> tap_;
    std::int64_t generation_ = 0;
    bool stopRequested_ = false;
    // Also holds threads that have ended, until start() collects them or shutDown() joins them.
    std::vector<ThreadEntry> threads_;

    // Tap thread only.
    std::array<platform::Duration, timeoutsThatPause> timeouts_{};
    std::size_t timeoutCount_ = 0;
};

EventTapSource::EventTapSource(platform::InputSystem& input, platform::Scheduler& scheduler, EventHandler handler,
                               InterceptedKeysProvider interceptedKeys)
    : core_(std::make_shared<Core>(input, scheduler, std::move(handler), std::move(interceptedKeys)))
{
}

void EventTapSource::refreshInterceptedKeys() { core_->refreshInterceptedKeys(); }

// Needed because each running thread shares ownership of the Core: merely dropping core_ would
// leave the tap running. It joins those threads, so it must not run on one of them.
EventTapSource::~EventTapSource() { core_->shutDown(); }

void EventTapSource::shutDown() { core_->shutDown(); }

EventTapSource::StatusHandler EventTapSource::statusHandler() const { return core_->statusHandler(); }

void EventTapSource::setStatusHandler(StatusHandler handler) { core_->setStatusHandler(std::move(handler)); }

void EventTapSource::start() { core_->start(); }

void EventTapSource::stop() { core_->stop(); }

} // namespace tervalin::input_agent
