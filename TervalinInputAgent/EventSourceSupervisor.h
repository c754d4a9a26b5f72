// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Input/EventSource.h"
#include "VantrelCore/Input/EventSourceStatus.h"
#include "VantrelCore/Runtime/AtomicSnapshot.h"

#include <memory>
#include <string>

namespace tervalin::input_agent {

// Keeps the event tap going: records its last status for the health record,
// starts it and retries until it runs, makes the system's Accessibility prompt
// and Input Monitoring request at most once per process and only while the
// permission is missing, and polls for both grants so that the tap starts,
// or is made anew, as soon as the user has granted them.
//
// Everything runs on the main queue except publishEventSourceStatus, which
// the source calls from any thread.
class EventSourceSupervisor : public std::enable_shared_from_this<EventSourceSupervisor> {
public:
    static constexpr platform::Duration accessibilityPollInterval = platform::seconds(5.0);
    static constexpr platform::Duration inputMonitoringPollInterval = platform::seconds(4.0);
    static constexpr platform::Duration retryAfterMissingPermission = platform::seconds(10.0);
    static constexpr platform::Duration retryAfterAccessibilityRequest = platform::seconds(1.0);
    static constexpr platform::Duration restartAfterInputMonitoringGrant = platform::seconds(0.5);

    static std::shared_ptr<EventSourceSupervisor> create(platform::ProcessTrust& trust, platform::Scheduler& scheduler);

    // Until a source is set, starting and stopping do nothing.
    void setEventSource(std::shared_ptr<vantrel::core::EventSource> source);

    // The last status reported; stopped until the first report. Read
    // without a lock from any thread.
    const vantrel::core::AtomicSnapshot<vantrel::core::EventSourceStatus>& status() const { return status_; }

    // The source's status handler; any thread.
    void publishEventSourceStatus(const vantrel::core::EventSourceStatus& status);
    void handleEventSourceStatus(const vantrel::core::EventSourceStatus& status);

    void startEventSource();
    // At most one retry is pending: a new one replaces the old.
    void scheduleEventSourceRetry(platform::Duration delay);

    void startTrustPolling();
    void pollAccessibilityTrust();
    void startInputMonitoringGrantPolling();
    void pollInputMonitoringGrant();

    // The application's requests, by notification.
    void handleAccessibilityRequest();
    void handleInputMonitoringRequest();

    bool isPollingAccessibilityTrust() const { return trustPollTimer_.isActive(); }
    bool isPollingInputMonitoringGrant() const { return inputMonitoringGrantTimer_.isActive(); }

    // "running", "missingPermission", failed("message") and so on.
    static std::string describe(const vantrel::core::EventSourceStatus& status);

private:
    EventSourceSupervisor(platform::ProcessTrust& trust, platform::Scheduler& scheduler);

    platform::ProcessTrust& trust_;
    platform::Scheduler& scheduler_;
    const std::shared_ptr<platform::Queue> mainQueue_;
    vantrel::core::AtomicSnapshot<vantrel::core::EventSourceStatus> status_;

    // Main queue only.
    std::shared_ptr<vantrel::core::EventSource> source_;
    platform::WorkItem retryWorkItem_;
    platform::Subscription trustPollTimer_;
    platform::Subscription inputMonitoringGrantTimer_;
    bool didPromptAccessibility_ = false;
    bool didPromptInputMonitoring_ = false;
};

} // namespace tervalin::input_agent
