// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/InputSettings/PermissionGuideController.h"
#include "Tervalin/InputSettings/PermissionGuideTexts.h"

#include "Tervalin/App/AgentTable.h"


#include <gtest/gtest.h>

namespace tervalin::input_settings {
namespace {

using app::testing::AppWorld;
using settings::PermissionGuideKind;
using vantrel::permissions::VantrelPermission;
using Phase = PermissionGuidePhase;

// Checks the permission guide from the inside out: the pure functions that turn facts into a phase
// and a phase into button, tint and symbol, then the texts, then the controller on simulated
// agents. In the controller tests a probe carries an agent's health record into the settings
// model, and the guide takes its phase from what the model holds. Time is virtual and moves
// through advance(), so a change to an agent's health reaches the guide once a later probe has
// been answered. The order of hanging, starting or changing an agent and advancing the clock
// therefore decides what each test sees.
constexpr PermissionGuideKind AX = PermissionGuideKind::accessibility;
constexpr PermissionGuideKind SR = PermissionGuideKind::screenRecording;

TEST(PermissionGuidePhaseTest, PhasesAreDecidedInOrder)
{
    // Rows set several facts at once to pin down which one wins. The first fact beats the second,
    // and the second beats the last three. With both false, a true fifth fact gives
    // missingFromSession whatever the third and fourth say. After that the third separates
    // notRequested from the rest, and the fourth picks waitingForApproval over startingHelper.
    const struct {
        PermissionGuideFacts facts;
        Phase phase;
    } rows[] = {
        {{true, true, true, false, true}, Phase::permissionGranted},
        {{false, true, true, true, true}, Phase::needsLoginItemsApproval},
        {{false, true, false, false, false}, Phase::needsLoginItemsApproval},
        {{false, false, false, true, true}, Phase::missingFromSession},
        {{false, false, true, true, true}, Phase::missingFromSession},
        {{false, false, true, false, false}, Phase::startingHelper},
        {{false, false, true, true, false}, Phase::waitingForApproval},
        {{false, false, false, true, false}, Phase::notRequested},
        {{false, false, false, false, false}, Phase::notRequested},
    };
    for (const auto& row : rows)
        EXPECT_EQ(permissionGuidePhase(row.facts), row.phase) << static_cast<int>(row.phase);
}

TEST(PermissionGuidePhaseTest, PrimaryButtonTintAndSymbolFollowThePhase)
{
    EXPECT_EQ(primaryButton(Phase::permissionGranted, true),
              (GuidePrimaryButton{"Done", "checkmark", GuideTint::success, GuidePrimaryAction::dismiss}));
    EXPECT_EQ(primaryButton(Phase::needsLoginItemsApproval, false),
              (GuidePrimaryButton{"Open Startup Applications", "person.crop.circle.badge.checkmark", GuideTint::warning,
                                  GuidePrimaryAction::openLoginItems}));
    // Nothing is granted on X11: the button starts the helpers and asks them.
    for (const Phase phase : {Phase::startingHelper, Phase::waitingForApproval, Phase::notRequested}) {
        // The three phases share one button, and the second argument alone changes its title, from
        // Check Now to Check Again.
        EXPECT_EQ(primaryButton(phase, false),
                  (GuidePrimaryButton{"Check Now", "arrow.clockwise", GuideTint::accent, GuidePrimaryAction::request}));
        EXPECT_EQ(primaryButton(phase, true), (GuidePrimaryButton{"Check Again", "arrow.clockwise", GuideTint::accent,
                                                                  GuidePrimaryAction::request}));
    }
    // Here the title is Check Again even with false as the second argument, unlike the three
    // phases above.
    EXPECT_EQ(primaryButton(Phase::missingFromSession, false).title, "Check Again") << "the helper has checked";
    EXPECT_EQ(statusTint(Phase::permissionGranted), GuideTint::success);
    EXPECT_EQ(statusTint(Phase::startingHelper), GuideTint::warning);
    EXPECT_EQ(statusTint(Phase::missingFromSession), GuideTint::warning);
    EXPECT_EQ(statusTint(Phase::notRequested), GuideTint::accent);
    EXPECT_EQ(statusSymbol(Phase::waitingForApproval), "") << "a spinner instead";
    EXPECT_EQ(statusSymbol(Phase::notRequested), "info.circle");
    EXPECT_EQ(statusSymbol(Phase::missingFromSession), "exclamationmark.triangle.fill");
}

TEST(PermissionGuideTextsTest, EachKindSaysWhatTheSessionOffersAndWhatToCheck)
{
    EXPECT_EQ(guideTitle(AX), "Input and window control");
    EXPECT_EQ(guideTitle(SR), "Screen capture");
    EXPECT_EQ(statusText(AX, Phase::permissionGranted), "This session offers XInput 2.2 and XTest. You're all set.");
    EXPECT_EQ(statusText(SR, Phase::permissionGranted), "This display can be captured. You're all set.");
    EXPECT_EQ(statusText(AX, Phase::needsLoginItemsApproval),
              "Turn Tervalin's helpers on in your desktop's startup applications so they can run, then check again.");
    EXPECT_EQ(statusText(AX, Phase::startingHelper), statusText(SR, Phase::startingHelper));
    EXPECT_NE(statusText(AX, Phase::missingFromSession), statusText(SR, Phase::missingFromSession));
    EXPECT_NE(statusText(AX, Phase::missingFromSession).find("XInput 2.2 and XTest"), std::string::npos);
    for (const PermissionGuideKind kind : {AX, SR}) {
        // This has to be an ASSERT: front(), back() and the index below are undefined on a list
        // that is too short.
        ASSERT_EQ(manualSteps(kind).size(), 3u);
        EXPECT_TRUE(manualSteps(kind).front().starts_with("Make sure this is an X11 session"));
        // The last step names the button the guide shows by then.
        EXPECT_NE(manualSteps(kind).back().find(primaryButton(Phase::missingFromSession, false).title),
                  std::string_view::npos);
    }
    EXPECT_NE(manualSteps(AX)[1].find("XTEST"), std::string_view::npos);
}

// The guide on the simulated agents, in virtual time, the model not
// started: nothing but the guide probes.
class PermissionGuideControllerTest : public ::testing::Test {
protected:
    // Both agents run but report every permission as missing, so a test that wants a grant sets
    // the health field itself. The model is made last, when the agents are already up.
    PermissionGuideControllerTest()
    {
        world.agents.startBoth();
        for (auto* agent : {world.agents.input.get(), world.agents.window.get()}) {
            agent->health.accessibilityPermission = false;
            agent->health.inputMonitoringPermission = false;
            agent->health.screenRecordingPermission = false;
        }
        model = world.makeModel();
    }

    // Returns a guide that has already appeared, so its first probe is on its way. The dismissal
    // callback only counts: the guide object lives on after being dismissed, and a test can tell
    // one dismissal from two.
    std::unique_ptr<PermissionGuideController> open(PermissionGuideKind kind)
    {
        auto guide = std::make_unique<PermissionGuideController>(
            kind, PermissionGuideServices{*model, world.scheduler}, [this] { ++dismissals; });
        guide->appear();
        return guide;
    }
    void advance(double seconds) { world.scheduler.advance(platform::seconds(seconds)); }

    // Members are destroyed in reverse order, so the model goes before the world it was made from.
    // A guide opened in a test body is a local and goes before both.
    AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model;
    int dismissals = 0;
};

// Every probe used to take the agent's record away until the reply came, so
// every view of the health fell back to "checking" once a second.
TEST_F(PermissionGuideControllerTest, AnAnsweringAgentsRecordStaysThroughEveryProbeOneProbePerTick)
{
    // A reply delay of 0.4 s against ticks one second apart keeps each probe in flight for a good
    // part of the second, which is the stretch in which a record could go missing.
    world.agents.input->replyDelay = platform::seconds(0.4);
    world.agents.window->replyDelay = platform::seconds(0.4);
    auto guide = open(AX);
    EXPECT_EQ(world.agents.input->healthRequests, 1) << "appearing probes once; its refresh finds it in flight";
    advance(0.45);
    ASSERT_TRUE(model->agentHealth.get().contains("input-agent"));

    int publishedWithout = 0;
    // The observer sees each published map, so it catches a record that is dropped and put back
    // between two steps, which the checks in the loop would miss.
    const auto observer = model->agentHealth.subscribe([&](const app::VantrelSettingsModel::AgentHealthMap& health) {
        if (!health.contains("input-agent") || !health.contains("window-agent"))
            ++publishedWithout;
    });
    // 91 steps of 0.05 s are 4.55 s and take the clock from 0.45 to 5.0, so the ticks at 1, 2, 3,
    // 4 and 5 s all fall inside. With the probe sent on appearing that makes the 1 + 5 requests
    // below.
    for (int step = 0; step < 91; ++step) {
        advance(0.05);
        ASSERT_TRUE(model->agentHealth.get().contains("input-agent")) << "at step " << step;
        ASSERT_TRUE(model->agentHealth.get().contains("window-agent")) << "at step " << step;
    }
    EXPECT_EQ(publishedWithout, 0);
    EXPECT_EQ(world.agents.input->healthRequests, 1 + 5) << "one probe for each of the five ticks";
    EXPECT_EQ(world.agents.window->healthRequests, 1 + 5);
    EXPECT_EQ(model->permissionStatus(VantrelPermission::accessibility),
              vantrel::permissions::PermissionGrantStatus::missing)
        << "still read from the last accepted record";
    EXPECT_FALSE(model->agentHealthErrors.get().contains("input-agent"));
}

TEST_F(PermissionGuideControllerTest, ASilentAgentLosesItsRecordAtTheDeadlineAndIsNotProbedTwice)
{
    auto guide = open(SR);
    // The first reply has to arrive before the agent is hung, or there would be no record to lose.
    advance(0.5);
    ASSERT_TRUE(model->agentHealth.get().contains("window-agent"));
    world.agents.launch.hang(app::windowAgentEntry.label);

    advance(0.5); // t = 1.0: the tick's probe goes unanswered
    EXPECT_EQ(world.agents.window->healthRequests, 2);
    advance(1.2); // t = 2.2: the probe of t = 2.0 was refused, the record kept
    EXPECT_EQ(world.agents.window->healthRequests, 2) << "no probe while one is in flight";
    EXPECT_TRUE(model->agentHealth.get().contains("window-agent"));
    // The unanswered probe went out at 1.0 and its deadline is 2.25, so it is given 1.25 s. The
    // checks at 2.2 and 2.3 sit on either side of that moment: the record is still there at the
    // first and gone at the second.
    advance(0.1); // t = 2.3, past the deadline at 2.25
    EXPECT_FALSE(model->agentHealth.get().contains("window-agent"));
    EXPECT_EQ(model->agentHealthErrors.get().at("window-agent"), "Helper response timed out");
    EXPECT_EQ(*world.agents.windowInvalidations, 1);
    advance(0.75); // t = 3.05: the next tick probes again
    EXPECT_EQ(world.agents.window->healthRequests, 3);
    EXPECT_TRUE(model->agentHealth.get().contains("input-agent")) << "the other agent is not touched";
}

TEST_F(PermissionGuideControllerTest, AGrantTurnsTheGuideGreenAndClosesIt1Point4SecondsLater)
{
    auto guide = open(AX);
    advance(0.5);
    EXPECT_FALSE(guide->isGranted());
    EXPECT_EQ(guide->closeTitle(), "Not now");

    // Both agents have to report the grant. With one of them silent the guide keeps waiting, as
    // OneHelpersGrantWaitsForTheOther shows.
    world.agents.input->health.accessibilityPermission = true;
    world.agents.window->health.accessibilityPermission = true;
    advance(0.55); // the tick at 1.0 brings the grant
    EXPECT_TRUE(guide->isGranted());
    EXPECT_EQ(guide->phase(), Phase::permissionGranted);
    EXPECT_EQ(guide->primaryButton().title, "Done");
    EXPECT_EQ(guide->closeTitle(), "Close");
    // The grant arrives with the tick at 1.0, so closing is due at about 2.4. This step ends at
    // 2.35, just before it, and the next one at 2.5, just after.
    advance(1.3);
    EXPECT_EQ(dismissals, 0);
    advance(0.15);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(PermissionGuideControllerTest, AGuideOpenedGrantedStaysOpenAndDoneClosesIt)
{
    world.agents.input->health.accessibilityPermission = true;
    world.agents.window->health.accessibilityPermission = true;
    // Probing before the guide opens puts the grant into the model first. The guide then sees no
    // change from missing to granted, and that change is what starts the delayed closing, so it
    // stays open through the five seconds below until Done is pressed.
    model->probeAgentHealth("input-agent");
    model->probeAgentHealth("window-agent");
    advance(0.1);
    auto guide = open(AX);
    advance(5);
    EXPECT_EQ(dismissals, 0);
    guide->pressPrimary();
    EXPECT_EQ(dismissals, 1);
}

// The provider is asked for the settings as before; on X11 it opens none.
TEST_F(PermissionGuideControllerTest, TheCheckButtonAsksAgainOnEveryPressUntilTheHelpersSayTheSessionLacksIt)
{
    // With both agents booted out no helper answers, so the guide has no report to go on and stays
    // at notRequested until the button is pressed.
    world.agents.launch.bootout(app::inputAgentEntry.label);
    world.agents.launch.bootout(app::windowAgentEntry.label);
    auto guide = open(AX);
    advance(0.5);
    EXPECT_EQ(guide->phase(), Phase::notRequested);
    EXPECT_EQ(guide->primaryButton().title, "Check Now");

    // The press sets didRequest, and that changes both the title and the phase at once, before the
    // clock has moved.
    guide->pressPrimary();
    EXPECT_TRUE(guide->state().didRequest);
    EXPECT_EQ(guide->primaryButton().title, "Check Again");
    EXPECT_EQ(guide->phase(), Phase::startingHelper) << "no word from a helper yet";
    advance(0.6);
    EXPECT_EQ(world.permissions->opened, std::vector<VantrelPermission>{VantrelPermission::accessibility});

    // The clock stands at 1.1 s here. Advancing by one second covers the tick at 2.0, whose probe
    // reaches the agents that are now running.
    world.agents.startBoth();
    advance(1.0);
    EXPECT_EQ(guide->phase(), Phase::missingFromSession) << "both helpers report it missing";
    // A press in missingFromSession goes to the provider as well, so opened grows from one entry
    // to two.
    guide->pressPrimary();
    advance(0.6);
    EXPECT_EQ(world.permissions->opened.size(), 2u);
}

// One helper has answered that it has it, the other not yet: the guide
// waits for the other instead of saying the session lacks it.
TEST_F(PermissionGuideControllerTest, OneHelpersGrantWaitsForTheOther)
{
    world.agents.input->health.accessibilityPermission = true;
    // The window agent is hung before the guide opens, so not even the first probe gets an answer
    // from it.
    world.agents.launch.hang(app::windowAgentEntry.label);
    auto guide = open(AX);
    guide->pressPrimary();
    advance(0.5);
    // One grant and one silence add up to no answer (nullopt), neither granted nor missing. A
    // request has been made and one helper has answered, so the phase is waitingForApproval.
    EXPECT_EQ(model->reportedPermission(VantrelPermission::accessibility), std::nullopt);
    EXPECT_EQ(guide->phase(), Phase::waitingForApproval);
}

TEST_F(PermissionGuideControllerTest, LoginItemsApprovalComesFirstAndItsButtonOnlyLogs)
{
    // Approval is held back for the input agent alone, and that is enough to put the whole guide
    // into this phase.
    world.agents.launch.setStatus(app::inputAgentEntry.descriptionName, platform::LaunchServiceStatus::requiresApproval);
    auto guide = open(AX);
    advance(0.5);
    EXPECT_EQ(guide->phase(), Phase::needsLoginItemsApproval);
    EXPECT_EQ(guide->statusText(),
              "Turn Tervalin's helpers on in your desktop's startup applications so they can run, then check again.");
    // The button's action in this phase is openLoginItems and not request. That is why didRequest
    // stays false, and the press leaves just one log line behind.
    guide->pressPrimary();
    EXPECT_EQ(world.logLines("nothing to open").size(), 1u);
    EXPECT_FALSE(guide->state().didRequest);
}

TEST_F(PermissionGuideControllerTest, DisappearingEndsPollingAndTheScreenRecordingGrantWatch)
{
    auto guide = open(SR);
    advance(0.1);
    ASSERT_EQ(guide->phase(), Phase::missingFromSession) << "the window agent reports it missing";
    // For the screen recording guide the press also starts a grant watch in the model. It runs
    // outside the guide, so disappear() has to end it along with the guide's own polling.
    guide->pressPrimary();
    EXPECT_TRUE(model->isWatchingScreenRecordingGrant());
    advance(2.05);
    // The count is taken at 2.15 s, after the ticks at 1.0 and 2.0. A poll that outlived
    // disappear() would raise it during the five seconds that follow.
    const int asked = world.agents.window->healthRequests;
    guide->disappear();
    EXPECT_FALSE(model->isWatchingScreenRecordingGrant());
    advance(5);
    EXPECT_EQ(world.agents.window->healthRequests, asked);
    EXPECT_EQ(dismissals, 0);
}

} // namespace
} // namespace tervalin::input_settings
