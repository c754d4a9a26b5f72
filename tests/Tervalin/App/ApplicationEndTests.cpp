// SPDX-License-Identifier: GPL-3.0-or-later
// The application's end as main has it: once the event loop has returned,
// the model, which lives on, stops its work, and then everything run() made
// goes, its scheduler among it, while the model and what it was given of
// the display (the keyboard's watch) stay until the process ends.
#include "Support/AppWorld.h"

#include "Tervalin/App/InputAgentKeyboardGuard.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include "Platform/Input/sim/SimKeyboardFreeze.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tervalin::app {
namespace {

using testing::AppWorld;

// The scheduler run() makes, over the world's clock: its queues are the
// world's, which run on once it went, as a real scheduler's threads do.
// Nothing may read it once it went: each reading then is counted.
class RunsScheduler final : public platform::Scheduler {
public:
    explicit RunsScheduler(platform::VirtualScheduler& clock) : clock_(clock) {}

    std::shared_ptr<platform::Queue> mainQueue() override
    {
        read();
        return clock_.mainQueue();
    }
    std::shared_ptr<platform::Queue> makeSerialQueue(std::string label) override
    {
        read();
        return clock_.makeSerialQueue(std::move(label));
    }
    platform::Duration uptime() const override
    {
        read();
        return clock_.uptime();
    }
    platform::WallTime now() const override
    {
        read();
        return clock_.now();
    }

    void goes() { gone_ = true; }
    int readingsOnceGone() const { return readingsOnceGone_; }

private:
    void read() const
    {
        if (gone_)
            ++readingsOnceGone_;
    }

    platform::VirtualScheduler& clock_;
    std::atomic<bool> gone_{false};
    mutable std::atomic<int> readingsOnceGone_{0};
};

// A moment after a change, when the guard has done what it does at once.
constexpr platform::Duration aMomentLater = platform::seconds(0.01);

class ApplicationEndTest;

// What the keyboard guard has under way as the application ends, and what
// the display does after that.
struct EndCase {
    const char* name;
    std::function<void(ApplicationEndTest&)> atTheEnd;
    std::function<void(platform::SimKeyboardFreeze&)> afterTheEnd;
};

// The model with both agents answering and its keyboard guard watching, as
// the application holds them, on a scheduler that goes at the end.
class ApplicationEnd : public ::testing::Test {
public:
    void SetUp() override
    {
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));
        world.modelScheduler = &runs;
        world.keyboardFreeze = keyboard;
        world.agents.startBoth();
        model = world.makeModel();
        model->start();
        world.scheduler.advance(platform::seconds(2));
    }

    // What main does once the event loop has returned: the model stops its
    // work; then run()'s parts go, its scheduler among them, and nothing
    // runs the main queue any more. The model stays.
    void endTheApplication()
    {
        ASSERT_FALSE(ended);
        ended = true;
        ASSERT_TRUE(model->stopWork(platform::seconds(2)));
        runs.goes();
        world.scheduler.mainQueue()->shutDown(platform::Duration::zero());
    }

    AppWorld world;
    RunsScheduler runs{world.scheduler};
    // Set, it runs as the keys an agent left down are let go of, which
    // waits on the display.
    std::function<void()> whileReleasing;
    // Ending an agent's connections ends its process, which the launcher
    // then no longer finds running.
    const std::shared_ptr<platform::SimKeyboardFreeze> keyboard = std::make_shared<platform::SimKeyboardFreeze>(
        world.scheduler, [this](std::uint64_t) { world.agents.launch.crash(std::string(inputAgentEntry.label)); },
        [this] {
            if (whileReleasing)
                std::exchange(whileReleasing, nullptr)();
        });
    std::unique_ptr<VantrelSettingsModel> model;
    bool ended = false;
};

class ApplicationEndTest : public ApplicationEnd, public ::testing::WithParamInterface<EndCase> {};

// Whatever the guard has under way as the application ends (a departure
// seen, a mark's or a freeze's limit, an answer awaited, a try again, keys
// being let go of), none of it reads the scheduler that went, and nothing
// is ended on the way out: the model stops the guard before its parts go.
TEST_P(ApplicationEndTest, TheKeyboardGuardReachesNothingOfWhatTheEndTookApart)
{
    GetParam().atTheEnd(*this);
    if (!ended)
        endTheApplication();
    const int endings = keyboard->endingsAsked();

    GetParam().afterTheEnd(*keyboard);
    // Past every deadline, answer limit and try again.
    world.scheduler.advance(platform::seconds(60));
    EXPECT_EQ(runs.readingsOnceGone(), 0) << "run()'s scheduler was read after it went";
    EXPECT_EQ(keyboard->endingsAsked(), endings) << "an agent was ended after the application's end";
}

// The model lives on past run()'s scheduler, and each look of its watch of
// the permissions asks the scheduler it was started on for the next beat:
// the watch ends with the model's work, so whatever still turns the main
// queue once the scheduler went finds no look due.
TEST_F(ApplicationEnd, ThePermissionsAreNoLongerLookedAtOnceTheModelsWorkStopped)
{
    ASSERT_TRUE(model->stopWork(platform::seconds(2)));
    runs.goes();
    const int looks = world.permissions->looks;
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(world.permissions->looks, looks) << "the permissions were looked at on the gone scheduler's beat";
}

INSTANTIATE_TEST_SUITE_P(
    UnderWay, ApplicationEndTest,
    ::testing::Values(
        EndCase{"NothingAndTheAgentLeavesAfterTheEnd", [](ApplicationEndTest&) {},
                [](platform::SimKeyboardFreeze& keyboard) { keyboard.agentLeaves(); }},
        EndCase{"AHoldMarkWithinItsLimit", [](ApplicationEndTest& test) { test.keyboard->markHold(); },
                [](platform::SimKeyboardFreeze&) {}},
        EndCase{"AFreezeWithinItsLimit", [](ApplicationEndTest& test) { test.keyboard->freezeByTheAgent(); },
                [](platform::SimKeyboardFreeze&) {}},
        EndCase{"AQuestionToTheAgentBeforeItsAnswer",
                [](ApplicationEndTest& test) {
                    test.world.agents.input->replyDelay = platform::seconds(10);
                    const int asked = test.world.agents.input->healthRequests;
                    test.keyboard->freezeByTheAgent();
                    test.world.scheduler.advance(InputAgentKeyboardGuard::askAfter + aMomentLater);
                    ASSERT_GT(test.world.agents.input->healthRequests, asked) << "the guard asked the agent";
                },
                [](platform::SimKeyboardFreeze&) {}},
        EndCase{"ATryAgainAfterAnEndingThatFoundNothing",
                [](ApplicationEndTest& test) {
                    test.keyboard->hideAgents(true);
                    test.keyboard->markHold();
                    test.world.scheduler.advance(InputAgentKeyboardGuard::holdLimit + aMomentLater);
                    ASSERT_EQ(test.keyboard->endingsAsked(), 1);
                },
                [](platform::SimKeyboardFreeze& keyboard) { keyboard.hideAgents(false); }},
        EndCase{"KeysBeingLetGoOf",
                [](ApplicationEndTest& test) {
                    test.whileReleasing = [&test] { test.endTheApplication(); };
                    test.keyboard->agentLeaves();
                    test.world.scheduler.advance(aMomentLater);
                    ASSERT_TRUE(test.ended) << "the application ended as the keys were let go of";
                    EXPECT_EQ(test.keyboard->releases(), 1);
                },
                [](platform::SimKeyboardFreeze&) {}}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace tervalin::app
