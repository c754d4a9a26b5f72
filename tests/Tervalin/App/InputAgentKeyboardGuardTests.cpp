// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/InputAgentKeyboardGuard.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Input/sim/SimKeyboardFreeze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app {
namespace {

const std::filesystem::path agentProgram = "/usr/libexec/tervalin/TervalinInputAgent";

// The guard alone, on virtual time: what it leaves waiting to run. A guard
// that looked now and then would wake its thread for nothing at rest; this
// one waits only for a deadline that a change set (the mark's limit, the
// freeze's, the agent's answer), and for nothing once the change is over.
TEST(InputAgentKeyboardGuardTest, AtRestNothingWaitsToRunAndAChangeSetsOnlyItsDeadline)
{
    platform::VirtualScheduler scheduler;
    const auto keyboard = std::make_shared<platform::SimKeyboardFreeze>(scheduler);
    int asked = 0;
    int ended = 0;
    int left = 0;
    InputAgentKeyboardGuard guard({scheduler, keyboard, agentProgram,
                                   [&](std::function<void(InputAgentKeyboardGuard::AgentAnswer)> answered) {
                                       ++asked;
                                       answered(InputAgentKeyboardGuard::AgentAnswer::holdsNothing);
                                   },
                                   [&] { ++ended; }, [&] { ++left; }});
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(platform::seconds(60));
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "a minute at rest";

    keyboard->markHold();
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "the mark's limit";
    scheduler.advance(platform::seconds(0.005));
    keyboard->unmarkHold();
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the hold ended well within it";

    keyboard->freezeByAnotherProgram();
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "the freeze's limit";
    scheduler.advance(InputAgentKeyboardGuard::askAfter + InputAgentKeyboardGuard::answerLimit);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "decided for this freeze, which still stands: the thaw is a change";
    scheduler.advance(platform::seconds(60));
    EXPECT_EQ(asked, 1);
    keyboard->thaw();
    scheduler.runUntilIdle();
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    EXPECT_EQ(left, 0);
    keyboard->agentLeaves();
    scheduler.runUntilIdle();
    EXPECT_EQ(keyboard->releases(), 1) << "at once";
    EXPECT_EQ(left, 1) << "the owner hears of it at once";
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(ended, 0);
}

// The application ends while the keys an agent left down are being let go
// of, which waits on the display: the guard goes, and then the scheduler
// that the application made and takes apart after it, before that work is
// done. The work goes on, lets go of the keys and says so, and reads
// nothing of what went (the sanitizer build sees any read of the scheduler).
TEST(InputAgentKeyboardGuardTest, KeysLetGoOfAsTheApplicationEndsReachNothingOfWhatWent)
{
    platform::ScopedLogCapture logs;
    auto scheduler = std::make_unique<platform::VirtualScheduler>();
    // The clock that runs the work outlives the scheduler with a queue of
    // its own, as a queue's thread outlives a real scheduler.
    const auto running = scheduler->makeSerialQueue("test");
    std::unique_ptr<InputAgentKeyboardGuard> guard;
    const auto keyboard = std::make_shared<platform::SimKeyboardFreeze>(*scheduler, nullptr, [&] {
        guard.reset();
        scheduler.reset();
    });
    guard = std::make_unique<InputAgentKeyboardGuard>(InputAgentKeyboardGuard::Services{
        *scheduler, keyboard, agentProgram, [](std::function<void(InputAgentKeyboardGuard::AgentAnswer)>) {},
        [] {}});
    platform::VirtualScheduler& clock = *scheduler;
    clock.runUntilIdle();

    keyboard->agentLeaves();
    clock.runUntilIdle();
    ASSERT_FALSE(scheduler) << "the application ended as the keys were let go of";
    EXPECT_EQ(keyboard->releases(), 1);
    const auto notices = logs.messagesAt(platform::LogLevel::notice);
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const std::string& line) {
        return line.starts_with("The input helper left the display; let go of 0 key(s)");
    }));
}

// A moment after a change, when the guard has done what it does at once.
constexpr platform::Duration shortly = platform::seconds(0.01);

// The guard alone on virtual time, with an agent that answers as `answer`
// says (none: it gives no answer at all), and a keyboard that records what
// was ended. `whileEnding`, once set, runs as the next agent's process
// ends, as the time a process takes to end.
class KeyboardGuardTest : public ::testing::Test {
protected:
    using AgentAnswer = InputAgentKeyboardGuard::AgentAnswer;

    void startGuard()
    {
        guard = std::make_unique<InputAgentKeyboardGuard>(InputAgentKeyboardGuard::Services{
            scheduler, keyboard, agentProgram,
            [this](std::function<void(AgentAnswer)> answered) {
                ++asked;
                if (answer != AgentAnswer::none)
                    answered(answer);
            },
            [this] { ++restarts; }});
        scheduler.runUntilIdle();
    }

    std::vector<std::string> errors() const { return logs.messagesAt(platform::LogLevel::error); }

    platform::ScopedLogCapture logs;
    platform::VirtualScheduler scheduler;
    std::function<void()> whileEnding;
    const std::shared_ptr<platform::SimKeyboardFreeze> keyboard =
        std::make_shared<platform::SimKeyboardFreeze>(scheduler, [this](std::uint64_t) {
            if (whileEnding)
                std::exchange(whileEnding, nullptr)();
        });
    AgentAnswer answer = AgentAnswer::holdsNothing;
    int asked = 0;
    int restarts = 0;
    std::unique_ptr<InputAgentKeyboardGuard> guard;
};

using Agents = std::vector<std::uint64_t>;

// Another program's freeze was decided (our agent holds nothing of it).
// That program lets go, and a key typed right after waits on our agent,
// which has stopped, before the guard looks at the thaw: the new freeze is
// timed from its own start, and the agent is ended for it.
TEST_F(KeyboardGuardTest, AThawEndsTheDecisionSoTheFreezeRightAfterItIsTimed)
{
    startGuard();
    keyboard->freezeByAnotherProgram();
    scheduler.advance(InputAgentKeyboardGuard::askAfter + shortly);
    ASSERT_EQ(asked, 1);

    answer = AgentAnswer::none;
    keyboard->thaw();
    keyboard->freezeByTheAgent();
    scheduler.advance(InputAgentKeyboardGuard::askAfter + InputAgentKeyboardGuard::answerLimit + shortly);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(keyboard->ended(), Agents{1});
    EXPECT_EQ(restarts, 1);
}

// The same, but the thaw is partial: some keys go through once the other
// program lets go, and one of them freezes the keyboard again for our
// agent's grab, the agent having stopped in that moment. What still waits
// waits on a hold of its own: it is timed from then, and the agent is asked
// and ended for it.
TEST_F(KeyboardGuardTest, WhatStillWaitsAfterAPartialThawIsAHoldOfItsOwn)
{
    startGuard();
    keyboard->freezeByAnotherProgram();
    scheduler.advance(InputAgentKeyboardGuard::askAfter + shortly);
    ASSERT_EQ(asked, 1);
    scheduler.advance(platform::seconds(5));

    answer = AgentAnswer::none;
    keyboard->thawUntilTheAgentsGrab();
    scheduler.advance(InputAgentKeyboardGuard::askAfter - shortly);
    EXPECT_EQ(asked, 1) << "timed from the partial thaw, not from the first key held back";
    scheduler.advance(2 * shortly + InputAgentKeyboardGuard::answerLimit);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(keyboard->ended(), Agents{1});
    EXPECT_FALSE(keyboard->frozenFor());
    EXPECT_EQ(restarts, 1);
}

// A stopped agent that held the whole display is ended by its process,
// and its mark stands. The next agent takes it away and marks a hold of its
// own that it cannot let go of, both before the guard looks: the new mark is
// not the old one, and its agent is ended at its own limit.
TEST_F(KeyboardGuardTest, AMarkTakenAwayAndSetAgainBeforeTheGuardLooksIsANewHold)
{
    startGuard();
    keyboard->holdDisplay();
    keyboard->markHold();
    scheduler.advance(InputAgentKeyboardGuard::holdLimit + shortly);
    ASSERT_EQ(keyboard->endedByProcess(), Agents{1});
    ASSERT_TRUE(keyboard->holdMark() && keyboard->holdMark()->holderGone);

    ASSERT_EQ(keyboard->agentArrives(), 2u);
    keyboard->unmarkHold();
    keyboard->markHold();
    scheduler.advance(InputAgentKeyboardGuard::holdLimit - shortly);
    EXPECT_TRUE(keyboard->ended().empty()) << "not before its own limit";
    scheduler.advance(2 * shortly);
    EXPECT_EQ(keyboard->ended(), Agents{2});
    EXPECT_FALSE(keyboard->holdMark());
    EXPECT_EQ(restarts, 2);
}

// The agent says it holds the keyboard, and is ended; its process takes two
// seconds to end. Meanwhile another agent (one the health watch started,
// say) marks a hold it cannot let go of, and the guard decides to end it
// while the first ending is under way: that ending follows the first, and
// the agent is started again once, after both. Asked again meanwhile to end
// the first, the guard does not end it twice.
TEST_F(KeyboardGuardTest, AnEndingAskedForWhileAnotherIsUnderWayFollowsIt)
{
    startGuard();
    whileEnding = [this] {
        scheduler.elapse(platform::seconds(0.2));
        keyboard->agentArrives();
        keyboard->markHold();
        guard->agentHoldsTheKeyboard();
        scheduler.elapse(platform::seconds(2));
    };
    guard->agentHoldsTheKeyboard();
    guard->agentHoldsTheKeyboard();
    scheduler.advance(shortly);
    scheduler.advance(shortly);
    EXPECT_EQ(keyboard->ended(), (Agents{1, 2}));
    EXPECT_FALSE(keyboard->holdMark());
    EXPECT_EQ(restarts, 1);
}

// Each ending is for the agent that held, never for one that took the
// display since: a hold whose agent left the display, with a new agent
// started before the guard acts; and a hold whose agent could not be found
// at first, tried again once it had left and a new agent had started. The
// one that held is ended, also after it left the display; the new one runs
// on.
struct SuccessorCase {
    const char* name;
    std::function<void(platform::SimKeyboardFreeze& keyboard, platform::VirtualScheduler& scheduler)> script;
};

class SuccessorTest : public KeyboardGuardTest, public ::testing::WithParamInterface<SuccessorCase> {};

TEST_P(SuccessorTest, AnEndingIsOnlyForTheAgentThatHeld)
{
    startGuard();
    GetParam().script(*keyboard, scheduler);
    scheduler.advance(platform::seconds(10));
    EXPECT_EQ(keyboard->agentOnDisplay(), 2u);
    EXPECT_TRUE(keyboard->runs(2)) << "the agent started since runs on";
    EXPECT_EQ(keyboard->ended(), Agents{1});
    EXPECT_FALSE(keyboard->runs(1));
}

INSTANTIATE_TEST_SUITE_P(
    Holders, SuccessorTest,
    ::testing::Values(SuccessorCase{"AMarkWhoseAgentLeftWithANewAgentStartedAtOnce",
                                    [](platform::SimKeyboardFreeze& keyboard, platform::VirtualScheduler& scheduler) {
                                        keyboard.markHold();
                                        scheduler.advance(platform::seconds(0.2));
                                        keyboard.agentLeaves();
                                        keyboard.agentArrives();
                                    }},
                      SuccessorCase{"ATryAgainAfterTheHolderLeftAndANewAgentStarted",
                                    [](platform::SimKeyboardFreeze& keyboard, platform::VirtualScheduler& scheduler) {
                                        keyboard.hideAgents(true);
                                        keyboard.markHold();
                                        scheduler.advance(InputAgentKeyboardGuard::holdLimit + shortly);
                                        keyboard.agentLeaves();
                                        keyboard.agentArrives();
                                        keyboard.hideAgents(false);
                                    }}),
    [](const ::testing::TestParamInfo<SuccessorCase>& param) { return std::string(param.param.name); });

// The lines of an ending say how long the keyboard had been lost by then,
// from when the guard saw it taken (a mark's standing, a freeze's), and how
// soon after the agent left the keys it left down went up: with their
// times, the log tells how long the user was without a keyboard. Nothing is
// said of a time the guard does not know (an agent that says, unasked, that
// it holds the keyboard).
struct EndingLineCase {
    const char* name;
    std::function<void(platform::SimKeyboardFreeze& keyboard, InputAgentKeyboardGuard& guard)> script;
    const char* ended;
};

class EndingLineTest : public KeyboardGuardTest, public ::testing::WithParamInterface<EndingLineCase> {};

TEST_P(EndingLineTest, TheLinesSayHowLongTheKeyboardWasHeldAndHowSoonTheKeysWentUp)
{
    startGuard();
    answer = AgentAnswer::none;
    GetParam().script(*keyboard, *guard);
    scheduler.advance(platform::seconds(5));
    ASSERT_EQ(keyboard->ended(), Agents{1});
    const auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().ends_with(GetParam().ended)) << lines.front();
    const auto notices = logs.messagesAt(platform::LogLevel::notice);
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const std::string& line) {
        return line.starts_with("The input helper left the display; let go of ")
               && line.ends_with(", 0 ms after seeing it leave");
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingLineTest,
    ::testing::Values(
        EndingLineCase{"AMarkThatStands",
                       [](platform::SimKeyboardFreeze& keyboard, InputAgentKeyboardGuard&) { keyboard.markHold(); },
                       "does not let go of them, so that the keys reach the programs (the keyboard held for 1000 ms)"},
        EndingLineCase{"AFreezeTheAgentDoesNotAnswerFor",
                       [](platform::SimKeyboardFreeze& keyboard, InputAgentKeyboardGuard&) {
                           keyboard.freezeByTheAgent();
                       },
                       "as it does not answer, so that the keys reach the programs (the keyboard held for 1750 ms)"},
        EndingLineCase{"AnAgentThatSaysItHoldsTheKeyboard",
                       [](platform::SimKeyboardFreeze&, InputAgentKeyboardGuard& guard) {
                           guard.agentHoldsTheKeyboard();
                       },
                       "longer than it may, so that the keys reach the programs"}),
    [](const ::testing::TestParamInfo<EndingLineCase>& param) { return std::string(param.param.name); });

// An agent that holds the keys and that nothing names (one reached over
// localhost:0, whose process the display does not name): the guard tries
// again a second later, then less and less often, and says so once, not
// three lines a second. Once the agent can be found, it is ended at the
// next try.
TEST_F(KeyboardGuardTest, WhenNothingOfTheAgentIsFoundTheGuardTriesLessOftenAndSaysSoOnce)
{
    startGuard();
    keyboard->hideAgents(true);
    keyboard->markHold();
    scheduler.advance(InputAgentKeyboardGuard::holdLimit + InputAgentKeyboardGuard::retryAfter + shortly);
    EXPECT_EQ(keyboard->endingsAsked(), 2) << "a second later";

    scheduler.advance(platform::seconds(600));
    EXPECT_LE(keyboard->endingsAsked(), 2 + 600 / 20);
    const auto lines = errors();
    EXPECT_EQ(lines.size(), 2u) << "the first try's lines alone";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("tries again") != std::string::npos; }),
              1);
    EXPECT_EQ(restarts, 0);

    keyboard->hideAgents(false);
    scheduler.advance(InputAgentKeyboardGuard::retryAtMost + shortly);
    EXPECT_EQ(keyboard->ended(), Agents{1});
    EXPECT_EQ(restarts, 1);
}

} // namespace
} // namespace tervalin::app
