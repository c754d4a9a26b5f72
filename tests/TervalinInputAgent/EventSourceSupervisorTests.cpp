// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/EventSourceSupervisor.h"

#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace tervalin::input_agent {
namespace {

using vantrel::core::EventSourceStatus;

// Counts what the supervisor asks of its source.
class CountingSource final : public vantrel::core::EventSource {
public:
    StatusHandler statusHandler() const override { return handler_; }
    void setStatusHandler(StatusHandler handler) override { handler_ = std::move(handler); }
    void start() override { ++starts; }
    void stop() override { ++stops; }

    int starts = 0;
    int stops = 0;

private:
    StatusHandler handler_;
};

// Members are built in the order they are declared, and the last one calls makeSupervisor(), which
// uses trust, scheduler and source. Those three must therefore stay above supervisor, or it would
// be made from objects that don't exist yet.
class EventSourceSupervisorTest : public ::testing::Test {
protected:
    platform::ScopedLogCapture logs;
    platform::VirtualScheduler scheduler;
    platform::SimProcessTrust trust{true, true};
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
    std::shared_ptr<EventSourceSupervisor> supervisor = makeSupervisor();

    std::shared_ptr<EventSourceSupervisor> makeSupervisor()
    {
        auto made = EventSourceSupervisor::create(trust, scheduler);
        made->setEventSource(source);
        return made;
    }
};

// The second report, at 3 s, has to move the retry. After 9.9 s more the clock stands at 12.9 s,
// past the 10 s at which the first report alone would have led to a start, and still none has
// happened. The start comes at 13.0 s. The minute after it shows that one report leads to one
// retry, as the source reports nothing new.
TEST_F(EventSourceSupervisorTest, MissingPermissionRetriesTenSecondsAfterTheLastReport)
{
    supervisor->publishEventSourceStatus(EventSourceStatus::missingPermission());
    scheduler.advance(platform::seconds(3.0));
    supervisor->publishEventSourceStatus(EventSourceStatus::missingPermission());
    scheduler.advance(platform::seconds(9.9));
    EXPECT_EQ(source->starts, 0);
    scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(source->starts, 1);
    scheduler.advance(platform::seconds(60));
    EXPECT_EQ(source->starts, 1);
}

TEST_F(EventSourceSupervisorTest, RunningCancelsThePendingRetryAndTheTrustPoll)
{
    trust.setAccessibilityTrusted(false);
    supervisor->startTrustPolling();
    // A second call must not leave a poll behind that the running status fails to end.
    supervisor->startTrustPolling();
    supervisor->publishEventSourceStatus(EventSourceStatus::missingPermission());
    supervisor->publishEventSourceStatus(EventSourceStatus::running());
    // Lets the handling of both reports run before the polling flag is read.
    scheduler.runUntilIdle();
    EXPECT_FALSE(supervisor->isPollingAccessibilityTrust());
    trust.setAccessibilityTrusted(true);
    // Thirty seconds cover the ten-second retry, and trust is granted by now, so a retry or a poll
    // that had survived would show up as a start.
    scheduler.advance(platform::seconds(30));
    EXPECT_EQ(source->starts, 0);
}

TEST_F(EventSourceSupervisorTest, StatusFromAnyThreadIsStoredAtOnceAndHandledOnTheMainQueue)
{
    // Joining before the read makes sure that the report was made, while the scheduler has not
    // been advanced: the status read next can't depend on queued work.
    std::thread reporter([&] { supervisor->publishEventSourceStatus(EventSourceStatus::missingPermission()); });
    reporter.join();
    EXPECT_EQ(*supervisor->status().read(), EventSourceStatus::missingPermission());
    scheduler.advance(EventSourceSupervisor::retryAfterMissingPermission);
    EXPECT_EQ(source->starts, 1);
    EXPECT_EQ(logs.records().front().message, "Event source status: missingPermission");
}

TEST_F(EventSourceSupervisorTest, StatusesAreDescribedByTheirCaseName)
{
    EXPECT_EQ(EventSourceSupervisor::describe(EventSourceStatus::tapDisabledByTimeout()), "tapDisabledByTimeout");
    EXPECT_EQ(EventSourceSupervisor::describe(EventSourceStatus::failed("Could not attach the keyboard watch to its run loop")),
              "failed(\"Could not attach the keyboard watch to its run loop\")");
}

TEST_F(EventSourceSupervisorTest, StartFailureIsLoggedAndNotRetried)
{
    class FailingSource final : public vantrel::core::EventSource {
    public:
        // The empty handler and the ignored setter mean that this source never reports a status,
        // so the exception from start() is the one sign of failure the supervisor gets.
        StatusHandler statusHandler() const override { return {}; }
        void setStatusHandler(StatusHandler) override {}
        void start() override
        {
            // Counted before the throw, so that a failed attempt is counted too.
            ++starts;
            throw std::runtime_error("no session");
        }
        void stop() override {}
        int starts = 0;
    };
    const auto failing = std::make_shared<FailingSource>();
    supervisor->setEventSource(failing);
    supervisor->startEventSource();
    scheduler.advance(platform::seconds(60));
    EXPECT_EQ(failing->starts, 1) << "tried once, never again";
    const auto records = logs.records();
    // Counts matching records instead of looking at the first one, so other log lines don't matter
    // but a second failure message would.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const platform::LogRecord& record) {
                                return record.message == "Failed to start event source: no session";
                            }),
              1);
}

} // namespace
} // namespace tervalin::input_agent
