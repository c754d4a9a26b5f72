// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/EventSourceSupervisor.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <exception>

namespace tervalin::input_agent {

using vantrel::core::EventSourceStatus;
using vantrel::core::VantrelLogger;

// The queued callbacks use weak_from_this(), which yields a live pointer only for an object owned
// by a shared_ptr; hence creation goes through here.
std::shared_ptr<EventSourceSupervisor> EventSourceSupervisor::create(platform::ProcessTrust& trust,
                                                                     platform::Scheduler& scheduler)
{
    return std::shared_ptr<EventSourceSupervisor>(new EventSourceSupervisor(trust, scheduler));
}

// Starts nothing by itself: the status is stopped and no timer runs until a caller asks for it.
EventSourceSupervisor::EventSourceSupervisor(platform::ProcessTrust& trust, platform::Scheduler& scheduler)
    : trust_(trust), scheduler_(scheduler), mainQueue_(scheduler.mainQueue()),
      status_(EventSourceStatus::stopped(), scheduler)
{
}

// Just swaps the pointer: the previous source is not stopped and the new one is not started. Null
// is allowed, as the start and restart paths check for it.
void EventSourceSupervisor::setEventSource(std::shared_ptr<vantrel::core::EventSource> source)
{
    source_ = std::move(source);
}

std::string EventSourceSupervisor::describe(const EventSourceStatus& status)
{
    switch (status.kind()) {
    case EventSourceStatus::Kind::stopped: return "stopped";
    case EventSourceStatus::Kind::running: return "running";
    case EventSourceStatus::Kind::missingPermission: return "missingPermission";
    case EventSourceStatus::Kind::tapDisabledByTimeout: return "tapDisabledByTimeout";
    case EventSourceStatus::Kind::tapDisabledByUserInput: return "tapDisabledByUserInput";
    case EventSourceStatus::Kind::failed: return "failed(\"" + status.message() + "\")";
    }
    return "unknown";
}

// The stored status changes at once on the caller's thread, while the reaction is queued on the
// main queue, where the timers' callbacks run too. The task holds its own copy of the status and a
// weak pointer, so it neither depends on the caller's object nor keeps the supervisor alive.
void EventSourceSupervisor::publishEventSourceStatus(const EventSourceStatus& status)
{
    VantrelLogger::inputAgent().info("Event source status: " + describe(status));
    status_.swap(status);
    mainQueue_->async([weak = weak_from_this(), status] {
        if (auto self = weak.lock())
            self->handleEventSourceStatus(status);
    });
}

void EventSourceSupervisor::handleEventSourceStatus(const EventSourceStatus& status)
{
    // A missing permission leads to another start later, and repeats for as long as the source
    // reports it. Running ends the retry and the trust poll, but not the input monitoring timer,
    // whose purpose is to restart a source that may already be running. Other kinds leave pending
    // work as it is.
    switch (status.kind()) {
    case EventSourceStatus::Kind::missingPermission:
        scheduleEventSourceRetry(retryAfterMissingPermission);
        break;
    case EventSourceStatus::Kind::running:
        retryWorkItem_.cancel();
        retryWorkItem_ = {};
        trustPollTimer_.cancel();
        break;
    default:
        break;
    }
}

void EventSourceSupervisor::startEventSource()
{
    if (!source_)
        return;
    // An exception is logged and goes no further, so it cannot escape into the queue's task. It
    // schedules no retry of its own.
    try {
        source_->start();
    } catch (const std::exception& error) {
        VantrelLogger::inputAgent().error(std::string("Failed to start event source: ") + error.what());
    }
}

// There is one retry slot: a new request cancels the pending one, so the latest delay wins and
// starts do not pile up.
void EventSourceSupervisor::scheduleEventSourceRetry(platform::Duration delay)
{
    retryWorkItem_.cancel();
    retryWorkItem_ = mainQueue_->asyncAfter(delay, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->startEventSource();
    });
}

void EventSourceSupervisor::startTrustPolling()
{
    // A second call keeps the running timer, so its interval is not begun afresh.
    if (trustPollTimer_.isActive())
        return;
    trustPollTimer_ = scheduler_.scheduleRepeating(mainQueue_, accessibilityPollInterval, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->pollAccessibilityTrust();
    });
}

void EventSourceSupervisor::pollAccessibilityTrust()
{
    if (!trust_.isAccessibilityTrusted())
        return;
    // Cancelled before the start, so gaining trust leads to one start and not one per tick.
    trustPollTimer_.cancel();
    startEventSource();
}

void EventSourceSupervisor::startInputMonitoringGrantPolling()
{
    // With access already there, no grant is left to wait for, and no restart is needed.
    if (inputMonitoringGrantTimer_.isActive() || trust_.preflightListenEventAccess())
        return;
    inputMonitoringGrantTimer_ =
        scheduler_.scheduleRepeating(mainQueue_, inputMonitoringPollInterval, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->pollInputMonitoringGrant();
        });
}

// Runs on each tick until access appears, then stops the source and starts it again after a delay
// through the shared retry slot. A stopped status published meanwhile does not cancel that start.
void EventSourceSupervisor::pollInputMonitoringGrant()
{
    if (!trust_.preflightListenEventAccess())
        return;
    inputMonitoringGrantTimer_.cancel();
    VantrelLogger::inputAgent().notice("XInput 2.2 now offered — restarting the keyboard watch so keys arrive");
    // A tap made before the grant never receives keystrokes.
    if (source_)
        source_->stop();
    scheduleEventSourceRetry(restartAfterInputMonitoringGrant);
}

void EventSourceSupervisor::handleAccessibilityRequest()
{
    VantrelLogger::inputAgent().info("Check of XInput 2.2 and XTest requested");
    // The prompt is shown at most once in the supervisor's lifetime. The retry below is scheduled
    // on every request, whether or not trust is there already.
    if (!didPromptAccessibility_ && !trust_.isAccessibilityTrusted()) {
        didPromptAccessibility_ = true;
        trust_.promptForAccessibilityTrust();
    }
    scheduleEventSourceRetry(retryAfterAccessibilityRequest);
}

void EventSourceSupervisor::handleInputMonitoringRequest()
{
    VantrelLogger::inputAgent().info("Check of XInput 2.2 for the keyboard watch requested");
    // Also asks at most once, but later requests can still resume the polling. If access is
    // already available, neither the request nor the timer is started.
    if (!didPromptInputMonitoring_ && !trust_.preflightListenEventAccess()) {
        didPromptInputMonitoring_ = true;
        trust_.requestListenEventAccess();
    }
    startInputMonitoringGrantPolling();
}

} // namespace tervalin::input_agent
