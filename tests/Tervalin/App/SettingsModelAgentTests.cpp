// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/AgentFingerprint.h"
#include "Tervalin/App/InputAgentKeyboardGuard.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/Input/sim/SimKeyboardFreeze.h"

#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Config/PointerDevices.h"

#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app {
namespace {

using platform::LaunchServiceStatus;
using Call = platform::SimLaunchControl::Call;
using testing::AppWorld;
using vantrel::core::VantrelConfig;

const std::string inputService(inputAgentEntry.descriptionName);
const std::string windowService(windowAgentEntry.descriptionName);
const std::string inputLabel(inputAgentEntry.label);
const std::string windowLabel(windowAgentEntry.label);

// Whether the input agent has said it holds Alt+Tab, the switcher's chord.
bool takesAltTab(const VantrelSettingsModel& model)
{
    return model.inputAgentTakes.get().contains(48, platform::InputEventFlags::alternate);
}

// The model with its engine about to start: Windows mode on, in a session
// whose launcher and agents are simulated.
class AgentEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VantrelConfig config;
        config.windowsMode = true;
        world.write(world.configURL, vantrel::core::encodeConfig(config.normalized()));
    }

    void startModel()
    {
        model = world.makeModel();
        model->start();
        world.scheduler.advance(platform::seconds(0.01));
    }

    // Both agents answering, in a model that watches the keyboard, once the
    // re-probes of its start are over.
    std::shared_ptr<platform::SimKeyboardFreeze> startWatchingTheKeyboard()
    {
        // Ending the agent's clients ends its process, which the launcher
        // then no longer finds running; the one started next holds nothing.
        auto keyboard = std::make_shared<platform::SimKeyboardFreeze>(
            world.scheduler, [this](std::uint64_t) {
                world.agents.launch.crash(inputLabel);
                world.agents.input->health.keyboardHeld.reset();
            });
        world.keyboardFreeze = keyboard;
        world.agents.startBoth();
        startModel();
        world.scheduler.advance(platform::seconds(2));
        return keyboard;
    }

    std::vector<Call> callsOf(std::string_view operation) const
    {
        std::vector<Call> found;
        for (const Call& call : world.agents.launch.calls()) {
            if (call.operation == operation)
                found.push_back(call);
        }
        return found;
    }
    std::vector<Call> registrationCalls() const
    {
        std::vector<Call> found;
        for (const Call& call : world.agents.launch.calls()) {
            if (call.operation == "register" || call.operation == "unregister" || call.operation.starts_with("kickstart"))
                found.push_back(call);
        }
        return found;
    }
    std::optional<std::string> storedFingerprint() const { return world.defaults->stringValue(agentFingerprintKey); }
    // The moments, in seconds after the model started, at which each agent
    // was asked for its health, looked at every quarter of a second up to
    // `until`.
    struct Asked {
        std::vector<double> input;
        std::vector<double> window;
    };
    Asked askedUntil(double until)
    {
        Asked asked;
        int input = world.agents.input->healthRequests;
        int window = world.agents.window->healthRequests;
        for (int quarter = 1; quarter <= static_cast<int>(until * 4); ++quarter) {
            world.scheduler.advance(platform::seconds(0.25));
            if (std::exchange(input, world.agents.input->healthRequests) != input)
                asked.input.push_back(quarter / 4.0);
            if (std::exchange(window, world.agents.window->healthRequests) != window)
                asked.window.push_back(quarter / 4.0);
        }
        return asked;
    }
    int kickstartsWithKill(const std::string& label) const
    {
        const auto calls = callsOf("kickstart -k");
        return static_cast<int>(std::count(calls.begin(), calls.end(), Call{"kickstart -k", label}));
    }

    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model;
};

TEST_F(AgentEngineTest, FirstLaunchRegistersAndStartsBothAndStoresTheFingerprint)
{
    // The window agent is enabled from an earlier install without a
    // fingerprint: it is registered again.
    world.agents.launch.setStatus(windowService, LaunchServiceStatus::enabled);
    startModel();

    EXPECT_EQ(registrationCalls(), (std::vector<Call>{{"register", inputService},
                                                      {"kickstart", inputLabel},
                                                      {"unregister", windowService},
                                                      {"register", windowService},
                                                      {"kickstart", windowLabel}}));
    EXPECT_EQ(storedFingerprint(), agentBundleFingerprint(AppProgramFolder(world.programFolder), *world.files));
    EXPECT_TRUE(world.agents.launch.isRunning(inputLabel));
    EXPECT_TRUE(world.agents.launch.isRunning(windowLabel));
    EXPECT_FALSE(model->launchAgentApprovalRequired.get());
}

TEST_F(AgentEngineTest, AnUnchangedRelaunchOnlyStartsTheJobs)
{
    world.agents.startBoth();
    world.defaults->set(std::string(agentFingerprintKey),
                        agentBundleFingerprint(AppProgramFolder(world.programFolder), *world.files));
    startModel();
    EXPECT_EQ(registrationCalls(), (std::vector<Call>{{"kickstart", inputLabel}, {"kickstart", windowLabel}}));
}

TEST_F(AgentEngineTest, AChangedAgentExecutableOrALostJobRegistersAgain)
{
    world.agents.startBoth();
    world.defaults->set(std::string(agentFingerprintKey),
                        agentBundleFingerprint(AppProgramFolder(world.programFolder), *world.files));
    world.agents.launch.unloadJob(windowLabel);
    startModel();
    EXPECT_EQ(registrationCalls(), (std::vector<Call>{{"kickstart", inputLabel},
                                                      {"unregister", windowService},
                                                      {"register", windowService},
                                                      {"kickstart", windowLabel}}));

    world.agents.launch.clearCalls();
    world.installAgentExecutable("TervalinInputAgent", "input agent build 2, larger");
    model->registerAgents();
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(callsOf("register").size(), 2u) << "both enabled agents are registered again";
}

TEST_F(AgentEngineTest, AnAgentWaitingForApprovalIsLeftAloneAndAFailureDoesNotStopTheOther)
{
    world.agents.launch.setStatus(inputService, LaunchServiceStatus::requiresApproval);
    world.agents.launch.failRegistration(windowService, "Invalid argument");
    startModel();

    EXPECT_EQ(registrationCalls(), (std::vector<Call>{{"register", windowService}}));
    EXPECT_TRUE(model->launchAgentApprovalRequired.get());
    EXPECT_EQ(model->lastError.get(),
              "Could not register the helper com.caldremon.tervalin.window-agent: Invalid argument");
    EXPECT_TRUE(storedFingerprint().has_value()) << "stored whatever happened";
}

TEST_F(AgentEngineTest, AnApplicationOutsideAProgramFolderRegistersNothing)
{
    world.runsFromProgramFolder = false;
    startModel();
    EXPECT_TRUE(registrationCalls().empty());
    EXPECT_EQ(model->lastError.get(), "Tervalin's helpers were not found: it does not run from its program folder.");
    EXPECT_FALSE(storedFingerprint().has_value());
}

// The watch probes every 20 s and revives, 1.5 s later, an agent that gave
// no health record: one revival per tick, at most five in a row, the count
// starting again once the agent answers.
TEST_F(AgentEngineTest, ASilentAgentIsRevivedOncePerTickAtMostFiveTimesInARow)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(1));
    ASSERT_TRUE(model->agentHealth.get().contains("input-agent"));

    world.agents.launch.crash(inputLabel);
    world.agents.launch.setRefusesToStart(inputLabel, true);
    world.scheduler.advance(platform::seconds(61));
    EXPECT_EQ(kickstartsWithKill(inputLabel), 3) << "silent for three ticks";
    EXPECT_EQ(kickstartsWithKill(windowLabel), 0);
    EXPECT_EQ(model->agentHealthErrors.get().at("input-agent"), "Not connected");

    // It starts at the next revival and answers from then on; the first
    // check that finds its record starts the count afresh.
    world.agents.launch.setRefusesToStart(inputLabel, false);
    world.scheduler.advance(platform::seconds(40));
    EXPECT_EQ(kickstartsWithKill(inputLabel), 4);
    ASSERT_TRUE(model->agentHealth.get().contains("input-agent"));
    EXPECT_FALSE(model->agentHealthErrors.get().contains("input-agent"));

    world.agents.launch.crash(inputLabel);
    world.agents.launch.setRefusesToStart(inputLabel, true);
    world.scheduler.advance(platform::seconds(20 * 8));
    EXPECT_EQ(kickstartsWithKill(inputLabel), 4 + 5) << "five in a row, then it is left alone";
    const auto revivals = world.logLines("Auto-reviving unresponsive helper");
    ASSERT_EQ(revivals.size(), 9u);
    EXPECT_EQ(revivals[3], "Auto-reviving unresponsive helper com.caldremon.tervalin.input-agent (attempt 4)");
    EXPECT_EQ(revivals[4], "Auto-reviving unresponsive helper com.caldremon.tervalin.input-agent (attempt 1)");
    EXPECT_EQ(revivals[8], "Auto-reviving unresponsive helper com.caldremon.tervalin.input-agent (attempt 5)");
}

TEST_F(AgentEngineTest, AHungAgentTimesOutIsDisconnectedAndRevived)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(2));
    world.agents.launch.hang(windowLabel);

    // Asked at the watch's tick, 20 s after the start, and unanswered 1.25 s
    // later.
    world.scheduler.advance(platform::seconds(20 + 1.25 + 0.05 - 2));
    EXPECT_EQ(model->agentHealthErrors.get().at("window-agent"), "Helper response timed out");
    EXPECT_FALSE(model->agentHealth.get().contains("window-agent"));
    EXPECT_EQ(*world.agents.windowInvalidations, 1);

    world.scheduler.advance(platform::seconds(0.2 + 0.75 + 0.1));
    EXPECT_EQ(kickstartsWithKill(windowLabel), 1);
    EXPECT_TRUE(model->agentHealth.get().contains("window-agent")) << "the restarted agent answers the re-probe";
}

// A started agent listens only once it has set itself up, seconds later on
// a busy machine; here it comes up only when the test lets it.
TEST_F(AgentEngineTest, AnAgentThatComesUpSecondsAfterItsStartIsHeardBeforeTheWatchsNextTick)
{
    world.agents.startBoth();
    world.agents.launch.crash(windowLabel);
    world.agents.launch.setRefusesToStart(windowLabel, true);
    auto comeUp = [this] {
        world.agents.launch.setRefusesToStart(windowLabel, false);
        world.agents.launch.kickstart(windowLabel, false);
    };
    startModel();
    world.scheduler.advance(platform::seconds(3));
    ASSERT_FALSE(model->agentHealth.get().contains("window-agent"));

    comeUp();
    world.scheduler.advance(platform::seconds(4));
    EXPECT_TRUE(model->agentHealth.get().contains("window-agent")) << "seven seconds after the start";
    // Once both answered, nothing is asked until the watch's tick.
    const int asked = world.agents.window->healthRequests;
    world.scheduler.advance(platform::seconds(12.5));
    EXPECT_EQ(world.agents.window->healthRequests, asked);

    // Gone at the tick, revived 1.5 s later, and up only after the
    // re-probe that followed the revival.
    world.agents.launch.crash(windowLabel);
    world.agents.launch.setRefusesToStart(windowLabel, true);
    world.scheduler.advance(platform::seconds(20 + 1.5 + 1.5 + 0.2 - 19.5));
    ASSERT_EQ(kickstartsWithKill(windowLabel), 1);
    ASSERT_FALSE(model->agentHealth.get().contains("window-agent"));
    comeUp();
    world.scheduler.advance(platform::seconds(4));
    EXPECT_TRUE(model->agentHealth.get().contains("window-agent")) << "heard before the next tick";
    world.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(kickstartsWithKill(windowLabel), 1) << "an agent that answers is not revived again";
}

// Both agents are asked again 0.75 s and 1.5 s after the start and after a
// revival; one that is still silent then at 3, 6 and 12 s, until the watch's
// next tick.
TEST_F(AgentEngineTest, BothAgentsAreAskedAgainAtThreeQuartersAndOneAndAHalfSecondsAfterAStartOrARevival)
{
    world.agents.startBoth();
    world.agents.launch.crash(windowLabel);
    world.agents.launch.setRefusesToStart(windowLabel, true);
    model = world.makeModel();
    model->start();

    const Asked asked = askedUntil(41);
    EXPECT_EQ(asked.input, (std::vector<double>{0.75, 1.5, 20, 22.25, 23, 40}));
    EXPECT_EQ(asked.window, (std::vector<double>{0.75, 1.5, 3, 6, 12, 20, 22.25, 23, 24.5, 27.5, 33.5, 40}))
        << "revived 1.5 s after the tick at 20 s";
    EXPECT_EQ(kickstartsWithKill(windowLabel), 1);
}

// The switcher and the snap keys need the window agent: it counts as away
// until it answers, and again once a probe finds nobody serving it, but not
// for an answer that is only late. The input agent hears each change, and
// with each of its own records what holds then, so that one that started
// anew meanwhile learns it too.
TEST_F(AgentEngineTest, TheWindowAgentIsAwayUntilItAnswersAndTheInputAgentHearsItWithEachRecord)
{
    world.agents.startBoth();
    world.agents.launch.crash(windowLabel);
    world.agents.launch.setRefusesToStart(windowLabel, true);
    std::vector<bool>& told = world.agents.input->windowAgentAwayStates;
    startModel();
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(model->inputAgentAway.get());
    EXPECT_TRUE(model->windowAgentAway.get());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(std::count(told.begin(), told.end(), false), 0);

    told.clear();
    world.agents.launch.setRefusesToStart(windowLabel, false);
    world.agents.launch.kickstart(windowLabel, false);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(model->windowAgentAway.get()) << "it answered the re-probe at 1.5 s";
    ASSERT_FALSE(told.empty());
    EXPECT_FALSE(told.back());

    // Hung: its probe at the tick times out, and the agent the revival
    // starts answers the re-probe after it.
    std::vector<bool> changes;
    const auto watch = model->windowAgentAway.subscribe([&](bool away) { changes.push_back(away); });
    world.agents.launch.hang(windowLabel);
    world.scheduler.advance(platform::seconds(20.5));
    ASSERT_EQ(kickstartsWithKill(windowLabel), 1);
    ASSERT_TRUE(model->agentHealth.get().contains("window-agent"));
    EXPECT_TRUE(changes.empty()) << "a late answer is no absence";

    // Gone for good: the next tick finds nobody.
    told.clear();
    world.agents.launch.crash(windowLabel);
    world.agents.launch.setRefusesToStart(windowLabel, true);
    world.scheduler.advance(platform::seconds(17.6));
    EXPECT_EQ(changes, std::vector<bool>{true});
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(told.back());

    // Told again with its records, changed or not: an input agent that
    // started anew meanwhile takes the window agent to answer until then.
    told.clear();
    world.scheduler.advance(platform::seconds(20));
    EXPECT_FALSE(told.empty()) << "told with its records";
    EXPECT_EQ(std::count(told.begin(), told.end(), false), 0);
}

// A moment after a change, when the guard, which acts on the change itself,
// has done what it does at once.
constexpr platform::Duration shortly = platform::seconds(0.01);

// The agents the keyboard's watch ended, by their numbers on the display:
// the one there from the start is the first.
using Agents = std::vector<std::uint64_t>;
const Agents firstAgent{1};

TEST_F(AgentEngineTest, AnInputAgentThatHoldsTheKeyboardAndDoesNotAnswerIsEndedAndStartedAgain)
{
    const auto keyboard = startWatchingTheKeyboard();
    EXPECT_FALSE(model->inputAgentAway.get()) << "it answered";
    const int starts = world.agents.launch.startCount(inputLabel);

    // Stopped with a chord of it grabbed: the keyboard stays frozen.
    world.agents.launch.hang(inputLabel);
    keyboard->freezeByTheAgent();
    world.scheduler.advance(platform::seconds(0.9));
    EXPECT_TRUE(keyboard->ended().empty()) << "a living agent answers its grabs itself within half a second";
    world.scheduler.advance(platform::seconds(1.25));
    EXPECT_EQ(keyboard->ended(), firstAgent)
        << "asked after a second, unanswered three quarters of a second later";
    EXPECT_FALSE(keyboard->frozenFor().has_value());
    EXPECT_TRUE(model->inputAgentAway.get()) << "the window manager has its chords back meanwhile";
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts + 1) << "started again";
    EXPECT_EQ(kickstartsWithKill(inputLabel), 0) << "ended by the guard alone: a restart would end more";

    world.scheduler.advance(platform::seconds(1.5 + 0.1));
    EXPECT_FALSE(model->inputAgentAway.get()) << "back once the new agent answers";
}

// What the agent answers decides: one that holds the keyboard (its input
// thread stuck while its service answers) is ended at once; while another
// program holds it, ending ours would free nothing, and it keeps running.
// Either way the guard decides once per freeze.
TEST_F(AgentEngineTest, OnlyAnAgentThatSaysItHoldsTheKeyboardIsEndedAndOnlyOncePerFreeze)
{
    const auto keyboard = startWatchingTheKeyboard();
    const int probes = world.agents.input->healthRequests;
    const int starts = world.agents.launch.startCount(inputLabel);

    world.agents.input->health.keyboardHeld = false;
    keyboard->freezeByAnotherProgram();
    world.scheduler.advance(platform::seconds(10));
    EXPECT_EQ(world.agents.input->healthRequests, probes + 1) << "asked once";
    EXPECT_TRUE(keyboard->ended().empty()) << "another program's grab";
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts);
    EXPECT_TRUE(world.agents.launch.isAnswering(inputLabel));
    EXPECT_FALSE(model->inputAgentAway.get());

    keyboard->thaw();
    world.scheduler.advance(platform::seconds(0.5));
    world.agents.input->health.keyboardHeld = true;
    const int asked = world.agents.input->healthRequests;
    keyboard->freezeByTheAgent();
    world.scheduler.advance(platform::seconds(1.3));
    EXPECT_EQ(world.agents.input->healthRequests, asked + 1) << "asked again in a new freeze";
    EXPECT_EQ(keyboard->ended(), firstAgent)
        << "ended as soon as it says so, without waiting for more";
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts + 1);
}

// The agent's mark of a hold of the keyboard's keys, as the guard sees it a
// moment after it appeared: whether the agent is ended for it, without being
// asked (a living agent lets go of a hold within half a second itself).
struct HoldCase {
    const char* name;
    bool marked;
    platform::Duration standing;
    bool agentLeft;
    bool ended;
};

class KeyboardHoldTest : public AgentEngineTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(KeyboardHoldTest, OnlyAMarkThatOutlivesTheAgentsOwnLimitOrItsAgentEndsIt)
{
    const HoldCase& hold = GetParam();
    const auto keyboard = startWatchingTheKeyboard();
    const int starts = world.agents.launch.startCount(inputLabel);
    const int probes = world.agents.input->healthRequests;
    world.agents.launch.hang(inputLabel);

    if (hold.marked)
        keyboard->markHold();
    world.scheduler.advance(hold.standing);
    if (hold.agentLeft)
        keyboard->agentLeaves();
    world.scheduler.advance(shortly);

    EXPECT_EQ(keyboard->ended(), hold.ended ? firstAgent : Agents{});
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts + (hold.ended ? 1 : 0));
    EXPECT_EQ(world.agents.input->healthRequests, probes) << "the mark says it all: nobody is asked";
    if (hold.ended) {
        if (hold.agentLeft)
            EXPECT_TRUE(keyboard->holdMark() && keyboard->holdMark()->holderGone)
                << "it stands until the next agent takes it away";
        else
            EXPECT_FALSE(keyboard->holdMark().has_value()) << "the mark went with the agent's connections";
        world.scheduler.advance(platform::seconds(5));
        EXPECT_EQ(keyboard->ended().size(), 1u) << "once";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, KeyboardHoldTest,
    ::testing::Values(HoldCase{"NoMark", false, platform::seconds(3), false, false},
                      HoldCase{"AFreshMark", true, platform::seconds(0.6), false, false},
                      HoldCase{"AMarkPastTheLimit", true, platform::seconds(1.0), false, true},
                      HoldCase{"AMarkWhoseAgentLeftTheDisplay", true, platform::seconds(0.1), true, true}),
    [](const ::testing::TestParamInfo<HoldCase>& param) { return std::string(param.param.name); });

// A hold the agent's watchdog let go of at its limit may be a thread of the
// agent stuck: the agent is asked, and ended only if it says so; a short
// hold is none of the guard's business.
TEST_F(AgentEngineTest, AHoldLetGoOfOnlyAtTheAgentsLimitIsAskedAbout)
{
    const auto keyboard = startWatchingTheKeyboard();
    const auto hold = [&](platform::Duration length) {
        keyboard->markHold();
        world.scheduler.advance(length);
        keyboard->unmarkHold();
        world.scheduler.advance(platform::seconds(0.3));
    };
    const int probes = world.agents.input->healthRequests;

    hold(platform::seconds(0.1));
    EXPECT_EQ(world.agents.input->healthRequests, probes);
    world.agents.input->health.keyboardHeld = false;
    hold(platform::seconds(0.5));
    EXPECT_EQ(world.agents.input->healthRequests, probes + 1);
    EXPECT_TRUE(keyboard->ended().empty()) << "it has its keys again";

    world.agents.input->health.keyboardHeld = true;
    hold(platform::seconds(0.5));
    world.scheduler.advance(InputAgentKeyboardGuard::answerLimit);
    EXPECT_EQ(keyboard->ended(), firstAgent);

    // The agent started again says nothing at all.
    world.agents.input->health.keyboardHeld = false;
    world.scheduler.advance(platform::seconds(2));
    world.agents.launch.hang(inputLabel);
    hold(platform::seconds(0.5));
    world.scheduler.advance(InputAgentKeyboardGuard::answerLimit);
    EXPECT_EQ(keyboard->ended().size(), 1u) << "silent, but it holds nothing: the health watch's business";
}

// A mark its agent left behind when it ended is taken away by the next
// agent: that says nothing of how long the next one holds the keyboard.
TEST_F(AgentEngineTest, AMarkTheNextAgentTakesAwayIsNotAHoldOfItsOwn)
{
    const auto keyboard = startWatchingTheKeyboard();
    keyboard->markHold();
    world.scheduler.advance(platform::seconds(0.6));
    keyboard->agentLeaves();
    world.scheduler.advance(shortly);
    ASSERT_EQ(keyboard->ended().size(), 1u);
    const int probes = world.agents.input->healthRequests;

    keyboard->unmarkHold();
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(keyboard->takeLongestEndedHold());
    EXPECT_EQ(keyboard->ended().size(), 1u);
    EXPECT_LE(world.agents.input->healthRequests, probes + 1) << "at most the revival's own probe";
}

// A stopped agent that holds the whole display keeps it from answering
// anyone: the guard ends the agent by its processes alone, and the display
// answers again.
TEST_F(AgentEngineTest, AnAgentHoldingTheWholeDisplayIsEndedByItsProcesses)
{
    const auto keyboard = startWatchingTheKeyboard();
    const int starts = world.agents.launch.startCount(inputLabel);
    world.agents.launch.hang(inputLabel);
    keyboard->holdDisplay();
    keyboard->markHold();

    world.scheduler.advance(InputAgentKeyboardGuard::holdLimit + shortly);
    EXPECT_TRUE(keyboard->ended().empty()) << "the display did not answer";
    EXPECT_EQ(keyboard->endedByProcess(), firstAgent);
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts + 1);
    EXPECT_TRUE(keyboard->holdMark()->holderGone) << "its mark stands until the next agent takes it away";

    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(keyboard->endedByProcess().size(), 1u) << "once for that mark";
    EXPECT_TRUE(keyboard->ended().empty());
}

// An agent whose mark stands past the limit is ended once it is found: at
// once by its display connections, and when the display has not named its
// process at first, a second later, not at the health watch's twenty
// seconds.
struct FoundCase {
    const char* name;
    bool foundAtFirst;
    platform::Duration endedAfter;
};

class AgentFoundTest : public AgentEngineTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(AgentFoundTest, AnAgentThatHoldsTheKeysIsEndedOnceItIsFound)
{
    const FoundCase& found = GetParam();
    const auto keyboard = startWatchingTheKeyboard();
    const int starts = world.agents.launch.startCount(inputLabel);
    world.agents.launch.hang(inputLabel);
    keyboard->hideAgents(!found.foundAtFirst);

    keyboard->markHold();
    world.scheduler.advance(found.endedAfter - shortly);
    EXPECT_TRUE(keyboard->ended().empty() && keyboard->endedByProcess().empty()) << "not before";
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts) << "nothing was ended: nothing to start again";
    keyboard->hideAgents(false);
    world.scheduler.advance(2 * shortly);

    EXPECT_EQ(keyboard->ended(), firstAgent);
    EXPECT_TRUE(keyboard->endedByProcess().empty());
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts + 1);
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(keyboard->ended().size(), 1u) << "once";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AgentFoundTest,
    ::testing::Values(FoundCase{"AtOnce", true, InputAgentKeyboardGuard::holdLimit},
                      FoundCase{"ASecondLaterWhenNothingOfItIsFoundAtFirst", false,
                                InputAgentKeyboardGuard::holdLimit + InputAgentKeyboardGuard::retryAfter}),
    [](const ::testing::TestParamInfo<FoundCase>& param) { return std::string(param.param.name); });

// However the agent ends, the keys it left down are let go of at once, and
// only then: a living agent's keys are its own.
TEST_F(AgentEngineTest, KeysAreLetGoOfWheneverTheInputAgentLeavesTheDisplay)
{
    const auto keyboard = startWatchingTheKeyboard();
    world.scheduler.advance(platform::seconds(2));
    EXPECT_EQ(keyboard->releases(), 0);

    keyboard->agentLeaves();
    world.scheduler.advance(shortly);
    EXPECT_EQ(keyboard->releases(), 1);
    keyboard->agentLeaves();
    keyboard->agentLeaves();
    world.scheduler.advance(shortly);
    EXPECT_EQ(keyboard->releases(), 2) << "once for what happened since the last look";
}

// Its grabs go with its connection: the window manager has every chord of
// the input agent's back as soon as the agent leaves the display, not once
// a probe finds it gone, and the switcher's and the snap keys' only once a
// new agent says again that it takes them.
TEST_F(AgentEngineTest, AnInputAgentThatLeavesTheDisplayLeavesItsChordsToTheWindowManagerAtOnce)
{
    const auto keyboard = startWatchingTheKeyboard();
    ASSERT_FALSE(model->inputAgentAway.get());
    ASSERT_TRUE(takesAltTab(*model));
    world.agents.input->windowAgentAwayDelay = platform::seconds(2);

    world.agents.launch.crash(inputLabel);
    keyboard->agentLeaves();
    world.scheduler.advance(shortly);
    EXPECT_TRUE(model->inputAgentAway.get());
    EXPECT_TRUE(model->inputAgentTakes.get().empty());
    EXPECT_TRUE(model->chordsWeTake().empty());

    // Started again by the watch's revival.
    while (model->inputAgentAway.get())
        world.scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(model->inputAgentTakes.get().empty()) << "not yet said";
    world.scheduler.advance(platform::seconds(2.1));
    EXPECT_TRUE(takesAltTab(*model));
}

// Its unit starts a crashed input agent again 5 s later, behind the
// application's back, and the new one takes the window agent to answer
// until it is told otherwise: the application hears it within a second,
// not at the watch's next tick, and tells it at once.
TEST_F(AgentEngineTest, AnInputAgentStartedAgainBehindTheApplicationsBackIsHeardAndToldWithinASecond)
{
    const auto keyboard = startWatchingTheKeyboard();
    // Just after the watch's tick at 20 s and its revivals 1.5 s later.
    world.scheduler.advance(platform::seconds(20));
    world.agents.launch.crash(inputLabel);
    keyboard->agentLeaves();
    world.scheduler.advance(platform::seconds(5));
    ASSERT_TRUE(model->inputAgentAway.get());
    const std::size_t told = world.agents.input->windowAgentAwayStates.size();
    const int starts = world.agents.launch.startCount(inputLabel);

    world.agents.launch.kickstart(inputLabel, false);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(model->inputAgentAway.get()) << "heard within a second";
    EXPECT_GT(world.agents.input->windowAgentAwayStates.size(), told) << "told at once";
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts + 1) << "started by its unit alone";
}

// A living agent whose thread that reads the keys is stuck says so in its
// health record: it is ended and started again on that reply, not once its
// record goes missing.
TEST_F(AgentEngineTest, AHealthRecordSayingTheKeyboardIsHeldEndsTheAgentAtOnce)
{
    const auto keyboard = startWatchingTheKeyboard();
    const int starts = world.agents.launch.startCount(inputLabel);
    const int probes = world.agents.input->healthRequests;
    world.agents.input->health.keyboardHeld = true;

    world.scheduler.advance(platform::seconds(5));
    EXPECT_TRUE(keyboard->ended().empty()) << "nothing asked it meanwhile";
    while (world.agents.input->healthRequests == probes)
        world.scheduler.advance(platform::seconds(0.1));
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(keyboard->ended(), firstAgent) << "on the next reply";
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), starts + 1);
    EXPECT_EQ(kickstartsWithKill(inputLabel), 0) << "ended by the guard alone";
}

TEST_F(AgentEngineTest, AReplyAfterTheDeadlineCountsForNothing)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(1));
    world.agents.input->replyDelay = platform::seconds(1.3);
    world.agents.launch.setRefusesToStart(inputLabel, true);

    world.scheduler.advance(platform::seconds(19 + 1.3));
    EXPECT_EQ(model->agentHealthErrors.get().at("input-agent"), "Helper response timed out");
    EXPECT_FALSE(model->agentHealth.get().contains("input-agent"));
}

// Every record of the input agent carries its kill switch; what watches the
// pause (the strip, which then asks the window agent for its windows) hears
// only of a change.
TEST_F(AgentEngineTest, OnlyAKillSwitchThatChangedIsToldToWhatWatchesThePause)
{
    world.agents.startBoth();
    world.agents.input->health.runtimeKillSwitchEngaged = false;
    startModel();
    world.scheduler.advance(platform::seconds(1));
    std::vector<bool> told;
    const auto watching = model->runtimePaused.subscribe([&](bool paused) { told.push_back(paused); });

    world.scheduler.advance(platform::seconds(20 * 2));
    EXPECT_TRUE(told.empty()) << "two ticks, nothing changed";
    world.agents.input->health.runtimeKillSwitchEngaged = true;
    world.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(model->runtimePaused.get());
}

TEST_F(AgentEngineTest, HealthRecordsCarryTheKillSwitchAndTheProtocolCheck)
{
    world.agents.startBoth();
    world.agents.input->health.runtimeKillSwitchEngaged = true;
    world.agents.window->health.protocolVersion = 4;
    startModel();
    world.scheduler.advance(platform::seconds(0.5));

    EXPECT_TRUE(model->runtimePaused.get());
    EXPECT_EQ(model->agentHealthErrors.get().at("window-agent"), "Protocol 4 does not match app protocol 5");
    EXPECT_EQ(model->agentHealth.get().at("window-agent").protocolVersion, 4) << "the record is kept";
    EXPECT_FALSE(model->agentHealthErrors.get().contains("input-agent"));
    // Told by the input agent's record and by the window agent's own reply.
    ASSERT_FALSE(world.agents.window->killSwitchStates.empty());
    EXPECT_TRUE(std::all_of(world.agents.window->killSwitchStates.begin(), world.agents.window->killSwitchStates.end(),
                            [](bool engaged) { return engaged; }));

    world.agents.window->health.protocolVersion = 5;
    world.scheduler.advance(platform::seconds(20));
    EXPECT_FALSE(model->agentHealthErrors.get().contains("window-agent"));
}

// One health record of the input agent after another, each read by the
// health watch 20 s after the last; before a record, some other text may
// take lastError's place.
struct TakenChordsStep {
    std::vector<std::string> taken;
    std::optional<std::string> expected;
    std::optional<std::string> otherErrorBefore = std::nullopt;
    // False: the agent could not tell which chords are taken.
    bool told = true;
};
struct TakenChordsCase {
    std::string name;
    std::vector<TakenChordsStep> steps;

    friend void PrintTo(const TakenChordsCase& row, std::ostream* out) { *out << row.name; }
};

const std::string otherError = "No switchable windows were available.";

class TakenChordsTable : public AgentEngineTest, public ::testing::WithParamInterface<TakenChordsCase> {};

// The status tells the present: the line of chords another program holds
// follows the latest record, and it touches no other text.
TEST_P(TakenChordsTable, TheStatusLineFollowsTheLatestRecord)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(0.5));
    ASSERT_EQ(model->lastError.get(), std::nullopt);
    for (std::size_t index = 0; index < GetParam().steps.size(); ++index) {
        const TakenChordsStep& step = GetParam().steps[index];
        if (step.otherErrorBefore)
            model->lastError.set(step.otherErrorBefore);
        world.agents.input->health.takenChords =
            step.told ? std::optional<std::vector<std::string>>(step.taken) : std::nullopt;
        world.scheduler.advance(platform::seconds(20));
        EXPECT_EQ(model->lastError.get(), step.expected) << "record " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, TakenChordsTable,
    ::testing::Values(
        TakenChordsCase{"TakenThenMoreThenFewerThenNone",
                        {{{"Alt+Tab"}, "Alt+Tab is taken by another program"},
                         {{"Alt+Tab", "Super+Left", "Super+Right"},
                          "Alt+Tab, Super+Left and Super+Right are taken by other programs"},
                         {{"Super+Right"}, "Super+Right is taken by another program"},
                         {{}, std::nullopt},
                         {{}, std::nullopt}}},
        TakenChordsCase{"AnotherErrorStaysWhileFewerAndThenNoneAreTaken",
                        {{{"Alt+Tab", "Super+Left"}, "Alt+Tab and Super+Left are taken by other programs"},
                         {{"Alt+Tab", "Super+Left"}, otherError, otherError},
                         {{"Alt+Tab"}, otherError},
                         {{}, otherError}}},
        TakenChordsCase{"AnotherErrorStaysWhenNoneWereEverTaken", {{{}, otherError, otherError}, {{}, otherError}}},
        TakenChordsCase{"AChordNewlyTakenIsNewsOverAnotherError",
                        {{{"Alt+Tab"}, "Alt+Tab is taken by another program"},
                         {{"Alt+Tab", "Super+Up"}, "Alt+Tab and Super+Up are taken by other programs", otherError}}},
        TakenChordsCase{"ARecordThatCouldNotTellChangesNothing",
                        {{{"Alt+Tab"}, "Alt+Tab is taken by another program"},
                         {{}, "Alt+Tab is taken by another program", std::nullopt, false},
                         {{}, std::nullopt},
                         {{"Alt+Tab"}, std::nullopt, std::nullopt, false}}},
        TakenChordsCase{"ChordsStillTakenShowAgainOnceTheLineWasCleared",
                        {{{"Alt+Tab"}, "Alt+Tab is taken by another program"},
                         {{"Alt+Tab"}, "Alt+Tab is taken by another program", std::optional<std::string>()}}}),
    [](const ::testing::TestParamInfo<TakenChordsCase>& row) { return row.param.name; });

platform::KeyChordSet altTabAndSuperLeft()
{
    platform::KeyChordSet chords;
    chords.add(48, platform::InputEventFlags::alternate);
    chords.add(123, platform::InputEventFlags::command);
    return chords;
}

// openbox still holds what it is about to give up while it reads its new
// settings: the input agent's records of that moment are no news.
TEST_F(AgentEngineTest, ChordsTheWindowManagerIsGivingUpAreNotReportedMeanwhile)
{
    world.agents.startBoth();
    world.agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab", "Super+Left", "Super+Z"};
    model = world.makeModel();
    const auto givenUp = model->windowManagerGivesUp(altTabAndSuperLeft());
    model->start();
    // The snap keys are ours once the window agent has answered too.
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(model->lastError.get(), "Super+Z is taken by another program") << "not one it is giving up";

    world.agents.input->health.takenChords = std::vector<std::string>{"Super+Z"};
    givenUp();
    world.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(model->lastError.get(), "Super+Z is taken by another program");

    // One it did not let go of after all is taken still: the user hears of
    // it.
    world.agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab"};
    world.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(model->lastError.get(), "Alt+Tab is taken by another program");
}

TEST_F(AgentEngineTest, ARecordAskedForBeforeTheWindowManagerGaveUpItsChordsDoesNotReportThem)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(2));
    const auto givenUp = model->windowManagerGivesUp(altTabAndSuperLeft());

    // Asked while it still held them; the answer comes once it let go.
    world.agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab", "Super+Left"};
    world.agents.input->replyDelay = platform::seconds(0.5);
    const int asked = world.agents.input->healthRequests;
    model->probeAgentHealth("input-agent");
    ASSERT_EQ(world.agents.input->healthRequests, asked + 1);
    world.scheduler.advance(platform::seconds(0.2));
    int records = 0;
    const auto counted = model->agentHealth.subscribe([&](const auto&) { ++records; });
    givenUp();
    world.scheduler.advance(platform::seconds(0.5));
    ASSERT_EQ(records, 1) << "the answer came";
    EXPECT_EQ(model->lastError.get(), std::nullopt);

    // A record asked for afterwards tells what holds now.
    model->probeAgentHealth("input-agent");
    world.scheduler.advance(platform::seconds(0.6));
    EXPECT_EQ(model->lastError.get(), "Alt+Tab and Super+Left are taken by other programs");
}

// The input agent answers what its last look found, which may be older
// than the question: a look made before the window manager let go of its
// chords found them held, and they are not reported however late it is
// told; a look made since tells what holds now.
TEST_F(AgentEngineTest, ALookMadeBeforeTheWindowManagerGaveUpItsChordsDoesNotReportThemHoweverLateItIsTold)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(2));
    const auto givenUp = model->windowManagerGivesUp(altTabAndSuperLeft());
    world.scheduler.advance(platform::seconds(3));
    givenUp();
    world.scheduler.advance(platform::seconds(10));

    world.agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab", "Super+Left"};
    world.agents.input->health.takenChordsAgeSeconds = 12;
    model->probeAgentHealth("input-agent");
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(model->lastError.get(), std::nullopt) << "looked 2 s before the window manager had let go";

    world.agents.input->health.takenChordsAgeSeconds = 8;
    world.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(model->lastError.get(), "Alt+Tab and Super+Left are taken by other programs")
        << "looked 2 s after: it did not let go of them after all";
}

// An agent that has not taken the latest configuration yet may still want
// a chord that is ours no more: the desktop's own switcher has Alt+Tab.
TEST_F(AgentEngineTest, OnlyChordsTheConfigurationHasUsTakeAreReported)
{
    world.agents.startBoth();
    world.agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab", "Super+Left"};
    startModel();
    VantrelConfig desktopsSwitcher = model->config.get();
    desktopsSwitcher.altTab.style = vantrel::core::AltTabStyle::missionControl;
    model->updateConfig(desktopsSwitcher);
    world.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(model->lastError.get(), "Super+Left is taken by another program");
}

TEST_F(AgentEngineTest, OnlyTheLatestGivingUpOfTheWindowManagersChordsCounts)
{
    world.agents.startBoth();
    world.agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab"};
    model = world.makeModel();
    const auto first = model->windowManagerGivesUp(altTabAndSuperLeft());
    const auto second = model->windowManagerGivesUp(altTabAndSuperLeft());
    first();
    model->start();
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(model->lastError.get(), std::nullopt) << "the second is under way still";
    second();
    world.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(model->lastError.get(), "Alt+Tab is taken by another program");
}

TEST_F(AgentEngineTest, AProbeWhileOneIsOutstandingAsksNothing)
{
    world.agents.startBoth();
    world.agents.input->replyDelay = platform::seconds(0.5);
    startModel();
    const int asked = world.agents.input->healthRequests;
    model->probeAgentHealth("input-agent");
    EXPECT_EQ(world.agents.input->healthRequests, asked);
}

TEST_F(AgentEngineTest, TheSameDeviceListTwiceUpdatesTheConfigurationOnce)
{
    vantrel::core::PointerDeviceRecord mouse{{"usb:046d:c077", vantrel::core::DeviceClass::mouse, {}, {}, {}, {}},
                                             "USB Optical Mouse"};
    world.agents.input->pointerDevicesData =
        platform::json::write(platform::json::Array{vantrel::core::encode(mouse)}, platform::json::WriteStyle::compact);
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(0.5));
    ASSERT_EQ(model->config.get().pointer.knownDevices.size(), 1u);
    const auto pushes = world.agents.input->appliedConfigs.size();

    model->refreshPointerDevices();
    world.scheduler.advance(platform::seconds(0.5));
    EXPECT_EQ(world.agents.input->appliedConfigs.size(), pushes) << "nothing changed, nothing saved or sent";

    world.agents.input->pointerDevicesData = "[{\"signature\": 3}]";
    model->refreshPointerDevices();
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(model->lastError.get().has_value());
}

TEST_F(AgentEngineTest, APushTheInputAgentMissedIsRepeatedOnceItAnswersAndItsNoticeGoes)
{
    // Not started on a call here: the first push can come before the agent
    // listens.
    world.agents.launch.setRefusesToStart(inputLabel, true);
    startModel();
    EXPECT_EQ(model->lastError.get(), std::string(VantrelSettingsModel::inputAgentUnreachableText));
    EXPECT_TRUE(world.agents.input->appliedConfigs.empty());

    world.agents.launch.setRefusesToStart(inputLabel, false);
    world.scheduler.advance(platform::seconds(25)); // a watch tick, the revival and the probe after it
    EXPECT_EQ(world.agents.input->appliedConfigs.size(), 1u);
    EXPECT_EQ(model->lastError.get(), std::nullopt);

    // Once caught up, later probes push nothing more.
    world.scheduler.advance(platform::seconds(25));
    EXPECT_EQ(world.agents.input->appliedConfigs.size(), 1u);
}

TEST_F(AgentEngineTest, AnInputAgentThatAnswersNoToAPushIsLoggedNotReportedUnreachable)
{
    world.agents.input->refusesConfigs = true;
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(0.5));
    EXPECT_NE(model->lastError.get(), std::string(VantrelSettingsModel::inputAgentUnreachableText));
    EXPECT_FALSE(world.logLines("answered NO to the settings").empty());
}

TEST_F(AgentEngineTest, AResumeTheInputAgentCannotTakeSaysSo)
{
    world.agents.launch.setRefusesToStart(inputLabel, true);
    startModel();
    model->resumeRuntime();
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(model->lastError.get(), "Input Helper is reconnecting. Resume again once it is ready.");
}

bool lastAppliedHasWindowsMode(const testing::SimAgentService& agent)
{
    return !agent.appliedConfigs.empty() && vantrel::core::decodeConfig(agent.appliedConfigs.back()).windowsMode;
}

// Agents an earlier run left running must not go on acting on Windows mode
// when this run has it off, however it came to be off.
TEST(AgentsFollowWindowsModeOff, ADamagedFileWithoutAGoodCopyTellsTheRunningAgentsWithoutStartingThem)
{
    AppWorld world;
    world.agents.startBoth();
    world.write(world.configURL, "{ not json");
    auto model = world.makeModel();
    ASSERT_FALSE(model->config.get().windowsMode);
    world.agents.launch.clearCalls();

    model->start();
    world.scheduler.advance(platform::seconds(1));
    ASSERT_EQ(world.agents.input->appliedConfigs.size(), 1u);
    ASSERT_EQ(world.agents.window->appliedConfigs.size(), 1u);
    EXPECT_FALSE(lastAppliedHasWindowsMode(*world.agents.input));
    EXPECT_FALSE(lastAppliedHasWindowsMode(*world.agents.window));
    EXPECT_TRUE(world.agents.launch.calls().empty()) << "nothing registered or started";
    EXPECT_FALSE(model->didStartEngine());
}

TEST(AgentsFollowWindowsModeOff, SwitchingItOffWhileNothingCanBeSavedStillReachesTheAgents)
{
    AppWorld world;
    world.agents.startBoth();
    VantrelConfig stored;
    stored.windowsMode = true;
    world.write(world.configURL, vantrel::core::encodeConfig(stored.normalized()));
    world.files->unreadable.insert(world.configURL);
    auto model = world.makeModel();
    model->start();
    model->setWindowsMode(true);
    world.scheduler.advance(platform::seconds(1));
    ASSERT_TRUE(lastAppliedHasWindowsMode(*world.agents.input));

    model->setWindowsMode(false);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(lastAppliedHasWindowsMode(*world.agents.input));
    EXPECT_FALSE(lastAppliedHasWindowsMode(*world.agents.window));
}

// An upgrade replaced both agents' programs under the running model: each is
// registered again and restarted (its process ended before the new one
// starts), the input agent first, each once; the fingerprint of the new files
// is kept, so that a later registration pass of this run does not restart
// them again; and they are probed once they had time to come up.
TEST_F(AgentEngineTest, AgentsAnUpgradeReplacedAreRegisteredAgainAndRestartedOnce)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(1));
    world.agents.launch.clearCalls();
    const int inputStarts = world.agents.launch.startCount(inputLabel);
    const int windowStarts = world.agents.launch.startCount(windowLabel);
    const int probes = world.agents.input->healthRequests;
    world.replaceProgram("TervalinInputAgent", "input agent build 2");
    world.replaceProgram("TervalinWindowAgent", "window agent build 2");

    model->restartReplacedAgents({inputAgentEntry, windowAgentEntry});
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(registrationCalls(), (std::vector<Call>{{"register", inputService},
                                                      {"kickstart -k", inputLabel},
                                                      {"register", windowService},
                                                      {"kickstart -k", windowLabel}}));
    EXPECT_EQ(world.agents.launch.startCount(inputLabel), inputStarts + 1);
    EXPECT_EQ(world.agents.launch.startCount(windowLabel), windowStarts + 1);
    EXPECT_EQ(storedFingerprint(), agentBundleFingerprint(AppProgramFolder(world.programFolder), *world.files));
    world.scheduler.advance(VantrelSettingsModel::reprobeAfterRevival);
    EXPECT_GT(world.agents.input->healthRequests, probes);

    world.agents.launch.clearCalls();
    model->registerAgents();
    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(registrationCalls(), (std::vector<Call>{{"kickstart", inputLabel}, {"kickstart", windowLabel}}));
}

// Agents this run does not look after are not restarted either: before its
// engine starts, and once they were stopped on purpose.
TEST_F(AgentEngineTest, AgentsNotLookedAfterAreNotRestartedForAnUpgrade)
{
    world.agents.startBoth();
    world.write(world.configURL, vantrel::core::encodeConfig(VantrelConfig().normalized()));
    model = world.makeModel();
    model->start();
    world.scheduler.advance(platform::seconds(1));
    ASSERT_FALSE(model->didStartEngine());
    std::optional<std::vector<AgentStartFailure>> down;
    model->restartReplacedAgents({inputAgentEntry}, [&](std::vector<AgentStartFailure> failures) {
        down = std::move(failures);
    });
    world.scheduler.advance(platform::seconds(1));
    EXPECT_TRUE(registrationCalls().empty());
    ASSERT_TRUE(down.has_value()) << "nothing to start is no start under way";
    EXPECT_TRUE(down->empty());

    model->setWindowsMode(true);
    world.scheduler.advance(platform::seconds(1));
    ASSERT_TRUE(model->didStartEngine());
    model->stopAndUnregisterAgents();
    world.scheduler.advance(platform::seconds(1));
    world.agents.launch.clearCalls();
    model->restartReplacedAgents({inputAgentEntry, windowAgentEntry});
    world.scheduler.advance(platform::seconds(1));
    EXPECT_TRUE(registrationCalls().empty());
    EXPECT_FALSE(world.agents.launch.isRunning(inputLabel));
}

// Whether the agents an upgrade restarted came up: one whose start failed,
// in the launcher's words, and one that did not answer in time.
TEST_F(AgentEngineTest, AnUpgradesRestartSaysWhichAgentsDidNotComeUpAndWhy)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(1));
    const auto restart = [&] {
        std::optional<std::vector<std::string>> down;
        model->restartReplacedAgents({inputAgentEntry, windowAgentEntry},
                                     [&](std::vector<AgentStartFailure> failures) {
                                         down.emplace();
                                         for (const AgentStartFailure& failure : failures)
                                             down->push_back(std::string(failure.agent.key) + ": " + failure.reason);
                                     });
        world.scheduler.advance(VantrelSettingsModel::reprobeAfterRevival + VantrelSettingsModel::healthReplyDeadline
                                + platform::seconds(0.1));
        return down;
    };
    EXPECT_EQ(restart(), std::vector<std::string>{}) << "both answer";

    world.agents.launch.setRefusesToStart(inputLabel, true);
    world.agents.window->replyDelay = VantrelSettingsModel::healthReplyDeadline * 2;
    EXPECT_EQ(restart(), (std::vector<std::string>{"input-agent: " + inputLabel + " exited at once",
                                                   "window-agent: it did not answer within 1.25 s"}));
}

// The health views say why an agent did not come up from its new program,
// also through the failed probes that follow, until it answers again.
TEST_F(AgentEngineTest, AnAgentDownAfterAnUpgradeIsShownWithTheReasonUntilItAnswers)
{
    world.agents.startBoth();
    startModel();
    world.scheduler.advance(platform::seconds(1));
    ASSERT_TRUE(model->agentHealth.get().contains("input-agent"));
    world.agents.launch.setRefusesToStart(inputLabel, true);
    world.agents.launch.crash(inputLabel);
    const auto shown = [&]() -> std::optional<std::string> {
        const auto errors = model->agentHealthErrors.get();
        const auto found = errors.find("input-agent");
        return found == errors.end() ? std::nullopt : std::optional<std::string>(found->second);
    };

    model->showAgentNotUpAfterUpgrade({inputAgentEntry, "it did not answer"}, 2);
    EXPECT_EQ(shown(), "Did not start from its new program (it did not answer); starting it again.");
    EXPECT_FALSE(model->agentHealth.get().contains("input-agent")) << "the last record was of the old program";
    model->showAgentNotUpAfterUpgrade({inputAgentEntry, "it did not answer"}, 0);
    const std::string lastWord = "Did not start from its new program: it did not answer.";
    EXPECT_EQ(shown(), lastWord);

    world.scheduler.advance(VantrelSettingsModel::healthWatchInterval * 3);
    EXPECT_EQ(shown(), lastWord) << "through the failed probes, not just \"Not connected\"";

    world.agents.launch.setRefusesToStart(inputLabel, false);
    world.scheduler.advance(VantrelSettingsModel::healthWatchInterval * 2);
    ASSERT_TRUE(model->agentHealth.get().contains("input-agent")) << "revived by the health watch";
    EXPECT_EQ(shown(), std::nullopt);
    world.agents.launch.setRefusesToStart(inputLabel, true);
    world.agents.launch.crash(inputLabel);
    world.scheduler.advance(VantrelSettingsModel::healthWatchInterval * 2);
    EXPECT_EQ(shown(), "Not connected") << "the earlier word is forgotten once it answered";
}

TEST_F(AgentEngineTest, StoppingUnregistersAndEndsBothAndForgetsTheFingerprint)
{
    world.agents.startBoth();
    startModel();
    ASSERT_TRUE(storedFingerprint().has_value());
    bool done = false;
    model->stopAndUnregisterAgents([&] { done = true; });
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(done);
    EXPECT_FALSE(world.agents.launch.isRunning(inputLabel));
    EXPECT_FALSE(world.agents.launch.isRunning(windowLabel));
    EXPECT_EQ(world.agents.launch.agentStatus(inputService), LaunchServiceStatus::notRegistered);
    EXPECT_FALSE(storedFingerprint().has_value());

    world.agents.launch.clearCalls();
    world.scheduler.advance(platform::seconds(60));
    EXPECT_EQ(kickstartsWithKill(inputLabel), 0) << "stopped on purpose, not revived";
    EXPECT_FALSE(world.agents.launch.isRunning(inputLabel));

    // Nor does anything else start them again: a permission request (which
    // registers) or the Screen Recording grant watch (which restarts the
    // window agent).
    model->requestPermission(vantrel::permissions::VantrelPermission::accessibility);
    model->requestPermissionAndGuide(vantrel::permissions::VantrelPermission::screenRecording);
    model->checkScreenRecordingGrant();
    world.scheduler.advance(platform::seconds(30));
    EXPECT_TRUE(registrationCalls().empty());
    EXPECT_FALSE(world.agents.launch.isRunning(inputLabel));
    EXPECT_FALSE(world.agents.launch.isRunning(windowLabel));
}

} // namespace
} // namespace tervalin::app
