// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinInputAgent/XPC/ServiceTestWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/WindowManagerKeys/sim/SimKeyChordProbe.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace tervalin::input_agent {
namespace {

using platform::InputEvent;
using platform::InputEventFlags;
using vantrel::core::EffectiveConfig;
using vantrel::core::EventSourceStatus;
using vantrel::core::VantrelConfig;
using vantrel::ipc::VantrelAgentHealth;
namespace json = platform::json;

// Exercises an input agent service by calling it directly in this process and comparing its
// replies with the state of a simulated agent world: its runtime, scheduler, input, devices and
// files. The fixture builds the service over that world, so a test changes the world, calls the
// service, and then reads the reply, the published configuration, the log or the posted events.
// Some operations reply before they return, while others reply from the world's scheduler and stay
// unanswered until the test runs it. Health is read both as a struct and in its encoded form. Two
// parameterised suites cover the wording of the status and the modifiers used for pasting.
class InputAgentXPCServiceTest : public ::testing::Test {
protected:
    // Declared before the service because members are initialised in declaration order and the
    // service's initialiser calls into the world. Destruction runs in reverse, so the fixture
    // gives up its hold on the service first.
    testing::ServiceTestWorld world;
    platform::ScopedLogCapture logs;
    std::shared_ptr<InputAgentXPCService> service = world.makeService();

    // The answer of an operation that answers before it returns.
    static std::optional<bool> answerOf(const std::function<void(vantrel::ipc::BoolReply)>& call)
    {
        // The reply lambda writes to this local by reference, so the helper suits only operations
        // that reply before returning; a later reply would write to a dead variable. An empty
        // result means no reply came, and it equals neither true nor false, so a test expecting
        // either one fails.
        std::optional<bool> answer;
        call([&answer](bool value) {
            EXPECT_FALSE(answer.has_value()) << "answered twice";
            answer = value;
        });
        return answer;
    }

    std::optional<std::string> healthData() { return healthData(*service); }
    std::optional<std::string> healthData(InputAgentXPCService& of)
    {
        // The outer optional tells whether the reply came at all, the inner one whether it carried
        // data. Both collapse to nullopt on return, so the expectation below is what reveals a
        // reply that never came.
        std::optional<std::optional<std::string>> answer;
        of.healthData([&answer](std::optional<std::string> data) { answer = std::move(data); });
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::nullopt);
    }

    // Calls for the device list and lets the controller's queue run.
    std::optional<std::string> devicesData()
    {
        std::optional<std::optional<std::string>> answer;
        service->currentPointerDevicesData([&answer](std::optional<std::string> data) { answer = std::move(data); });
        // Checked before the scheduler runs, to prove that the reply is deferred. The by-reference
        // capture is still valid when the reply comes, because the scheduler is run inside this
        // function.
        EXPECT_FALSE(answer.has_value()) << "answered before the controller's queue ran";
        world.agent.scheduler.runUntilIdle();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::nullopt);
    }

    EffectiveConfig snapshot() const { return world.runtime->snapshot().load(); }

    std::vector<std::string> errors() const { return logs.messagesAt(platform::LogLevel::error); }
};

TEST_F(InputAgentXPCServiceTest, HealthReportsWhoTheAgentIsItsUptimeAndWhatItKnowsNow)
{
    // The clock is the scheduler's, so uptime moves only by what the test advances. 90.5 has an
    // exact binary form, which lets the record be compared for equality without a tolerance.
    world.agent.scheduler.advance(platform::seconds(90.5));
    world.reportStatus(EventSourceStatus::running());
    // Only this permission is withdrawn. The two permissions then differ in the expected record,
    // false for input monitoring and true for accessibility, so swapping them would show.
    world.agent.trust->setListenEventAccess(false);

    const VantrelAgentHealth expected{
        .agentID = "input-agent",
        .protocolVersion = 5,
        .appVersion = TERVALIN_VERSION,
        .build = TERVALIN_VERSION,
        .processID = static_cast<std::int32_t>(::getpid()),
        .uptimeSeconds = 90.5,
        .configSchemaVersion = 7,
        .runtimeKillSwitchEngaged = false,
        .runtimeStatus = "keyboard watch running on XInput 2 and XTest",
        .inputMonitoringPermission = false,
        .accessibilityPermission = true,
        .screenRecordingPermission = std::nullopt,
        .hotKeyConflicts = std::vector<std::string>{},
        .keyboardHeld = false,
        .windowAgentAway = false,
    };
    EXPECT_EQ(service->health(), expected);

    const auto data = healthData();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(vantrel::ipc::decodeAgentHealthData(*data), expected);
    // The raw members are checked as well, because a decoded nullopt does not show whether the
    // member was absent or null. Fifteen fields are set above but fourteen names are expected: the
    // unset screen recording permission is left out, while the empty hotKeyConflicts list is still
    // written.
    const auto document = json::parse(*data);
    std::set<std::string> members;
    for (const auto& [key, value] : document.asObject())
        members.insert(key);
    EXPECT_EQ(members, (std::set<std::string>{"agentID", "protocolVersion", "appVersion", "build", "processID",
                                              "uptimeSeconds", "configSchemaVersion", "runtimeKillSwitchEngaged",
                                              "runtimeStatus", "inputMonitoringPermission",
                                              "accessibilityPermission", "hotKeyConflicts", "keyboardHeld",
                                              "windowAgentAway"}))
        << "the input agent never reports screen recording";

    // A frozen keyboard is the agent's doing only while it says so.
    world.agent.input.setHoldsKeyboardTooLong(true);
    EXPECT_EQ(service->health().keyboardHeld, true);
}

TEST_F(InputAgentXPCServiceTest, HealthReportsTheAgentsOwnVersion)
{
    EXPECT_EQ(service->health().appVersion, vantrel::core::BuildVersion::current().shortVersion);
    auto parts = world.parts();
    // The two strings differ, so a service that put the build into appVersion, or the reverse,
    // would fail. The parts are changed before the service is constructed because they are moved
    // into it.
    parts.version = {"2.3", "2.3.1", true};
    const InputAgentXPCService versioned(std::move(parts));
    EXPECT_EQ(versioned.health().appVersion, "2.3");
    EXPECT_EQ(versioned.health().build, "2.3.1");
}

// One reported status and the exact sentence that health must give for it.
struct StatusText {
    EventSourceStatus status;
    std::string text;
};

// Takes WithParamInterface rather than TestWithParam because the fixture already derives from
// ::testing::Test, and a second Test base would make the class ambiguous.
class InputAgentStatusTextTest : public InputAgentXPCServiceTest, public ::testing::WithParamInterface<StatusText> {};

TEST_P(InputAgentStatusTextTest, HealthNamesTheLastReportedStatus)
{
    world.reportStatus(GetParam().status);
    EXPECT_EQ(service->health().runtimeStatus, GetParam().text);
}

// The failed status is the one that carries its own text: the reason given to failed() must appear
// after the colon, unchanged.
INSTANTIATE_TEST_SUITE_P(
    EveryStatus, InputAgentStatusTextTest,
    ::testing::Values(StatusText{EventSourceStatus::stopped(), "keyboard watch stopped"},
                      StatusText{EventSourceStatus::running(), "keyboard watch running on XInput 2 and XTest"},
                      StatusText{EventSourceStatus::missingPermission(), "keyboard watch missing XInput 2.2 or XTest"},
                      StatusText{EventSourceStatus::tapDisabledByTimeout(), "keyboard watch recovered from a timeout"},
                      StatusText{EventSourceStatus::tapDisabledByUserInput(),
                                 "keyboard watch recovered after being switched off"},
                      StatusText{EventSourceStatus::failed("no run loop source"),
                                 "keyboard watch failed: no run loop source"}));

TEST_F(InputAgentXPCServiceTest, HealthBeforeAnyReportSaysTheTapIsStopped)
{
    EXPECT_EQ(service->health().runtimeStatus, "keyboard watch stopped");
}

// The record never waits for a look at who holds our chords: a look may
// wait most of a second for openbox to end a reading, longer than the
// keyboard guard waits for the record. It says what the last look found and
// how long ago, or that it cannot tell while no look for the chords taken
// now has ended. Looks come when the chords taken change and when the
// window manager begins to read its settings, never for an answer.
TEST_F(InputAgentXPCServiceTest, HealthSaysWhatTheLastLookAtTheSwitcherAndSnapChordsFoundWithoutLooking)
{
    // A window manager that kept Alt+Tab and Super+Left, and another
    // program's chord that the agent does not take.
    platform::SimKeyChordProbe probe;
    // Three chords are held by others, but the list expected once Windows mode is on names two.
    // The third, key 0 with Control and Alt, must be filtered out because the agent does not take
    // it.
    platform::KeyChordSet held;
    held.add(48, InputEventFlags::alternate);
    held.add(123, InputEventFlags::command);
    held.add(0, InputEventFlags::control | InputEventFlags::alternate);
    probe.setHeld(held);
    const auto watch = TakenChordsWatch::create(probe, world.agent.scheduler);
    // The callback holds the watch weakly, since the runtime belongs to the fixture and outlives
    // this test's local watch. A strong capture would keep the watch alive past the probe it
    // refers to.
    world.runtime->setOnSnapshotChanged([weak = std::weak_ptr<TakenChordsWatch>(watch)](const EffectiveConfig& cfg) {
        if (const auto alive = weak.lock())
            alive->follow(cfg);
    });
    // A second service over the same runtime, this time given the watch. The fixture's own service
    // has none, which the last expectation of the test relies on.
    InputAgentXPCService withProbe(
        InputAgentServiceParts::of(world.runtime, world.pointer, world.supervisor, world.agent.backends(), watch));
    world.agent.scheduler.runUntilIdle();
    // An empty list and nullopt mean different things: the empty list says that no taken chord is
    // held elsewhere, nullopt that the agent cannot tell.
    EXPECT_EQ(withProbe.health().takenChords, std::vector<std::string>{}) << "Windows mode off: nothing of ours";

    world.runtime->applyConfig(VantrelConfig::recommendedWindowsMode());
    // Asked before the scheduler runs. The earlier empty list must not be carried over, because it
    // was found for a different set of taken chords.
    EXPECT_EQ(withProbe.health().takenChords, std::nullopt) << "no look for the chords taken now has ended";
    world.agent.scheduler.runUntilIdle();
    EXPECT_EQ(withProbe.health().takenChords, (std::vector<std::string>{"Alt+Tab", "Super+Left"}));
    const int looks = probe.looks();

    // Time passes and the holders change without any signal to the watch. The answers must
    // therefore still name both chords, with an age of exactly 30 seconds, although the probe now
    // holds only Alt+Tab.
    world.agent.scheduler.advance(platform::seconds(30));
    platform::KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    probe.setHeld(altTab);
    for (int answer = 0; answer < 3; ++answer) {
        const auto record = vantrel::ipc::decodeAgentHealthData(healthData(withProbe).value_or(""));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->takenChords, (std::vector<std::string>{"Alt+Tab", "Super+Left"})) << "the last look's";
        EXPECT_EQ(record->takenChordsAgeSeconds, 30.0);
    }
    // Runs whatever the answers might have queued before counting, so that a look merely postponed
    // by an answer would be caught too.
    world.agent.scheduler.runUntilIdle();
    EXPECT_EQ(probe.looks(), looks) << "no answer looks";

    // This signal is what brings a new look: the count rises by exactly one, Super+Left drops out
    // of the list and the age returns to zero.
    probe.windowManagerRereads();
    world.agent.scheduler.runUntilIdle();
    EXPECT_EQ(probe.looks(), looks + 1);
    EXPECT_EQ(withProbe.health().takenChords, std::vector<std::string>{"Alt+Tab"});
    EXPECT_EQ(withProbe.health().takenChordsAgeSeconds, 0.0);
    EXPECT_EQ(service->health().takenChords, std::nullopt) << "without a probe the agent does not tell";
}

// Never dropped silently: a hot key that Full swap also makes from another
// chord is in the health record, in the user's words.
TEST_F(InputAgentXPCServiceTest, HealthNamesTheHotKeysThatARuleInForceAlsoProduces)
{
    world.runtime->applyConfig(VantrelConfig::recommendedWindowsMode());
    world.agent.scheduler.runUntilIdle();
    EXPECT_EQ(service->health().hotKeyConflicts, std::vector<std::string>{}) << "the smart remap makes no hot key";

    // Starts from the same configuration as above and changes only the keyboard mode, so the
    // conflict can come from nothing else.
    VantrelConfig swap = VantrelConfig::recommendedWindowsMode();
    swap.keyboard.mode = vantrel::core::KeyboardMode::swap;
    world.runtime->applyConfig(swap);
    world.agent.scheduler.runUntilIdle();
    // A missing list becomes an empty one, so the search below fails with a readable message
    // instead of reading an empty optional. The sentence is searched for rather than the whole
    // list compared, which leaves room for other conflicts.
    const auto conflicts = service->health().hotKeyConflicts.value_or(std::vector<std::string>{});
    EXPECT_NE(std::find(conflicts.begin(), conflicts.end(), "Super+V is also what Ctrl+V becomes in Full swap"),
              conflicts.end())
        << ::testing::PrintToString(conflicts);
}

TEST_F(InputAgentXPCServiceTest, APushReplacesTheConfigurationKeepingKillSwitchAndFrontmostAndWritesNothing)
{
    // Set before the push, since the configuration sent by the application does not carry the
    // frontmost program. The snapshot must combine the pushed settings with this identifier.
    world.runtime->frontmostApplicationChanged(platform::RunningApplication{"com.example.editor", "Editor", 42});
    ASSERT_EQ(answerOf([&](auto reply) {
                  service->applyConfigData(vantrel::core::encodeConfig(VantrelConfig::recommendedWindowsMode()), reply);
              }),
              true);
    EXPECT_EQ(snapshot(), EffectiveConfig::fromConfig(VantrelConfig::recommendedWindowsMode(), false, "com.example.editor"));

    // Engaged between the two pushes, so the second one has a switch to preserve: the expected
    // snapshot goes from false to true here and stays true although "{}" says nothing of it.
    ASSERT_EQ(answerOf([&](auto reply) { service->setRuntimeKillSwitchEngaged(true, reply); }), true);
    // Every key is optional: an empty object is the default configuration.
    EXPECT_EQ(answerOf([&](auto reply) { service->applyConfigData("{}", reply); }), true);
    EXPECT_EQ(snapshot(), EffectiveConfig::fromConfig(vantrel::core::decodeConfig("{}"), true, "com.example.editor"));

    // A write could be waiting on the scheduler, so it is drained before the file is looked for;
    // otherwise its absence would prove nothing.
    world.agent.scheduler.runUntilIdle();
    EXPECT_FALSE(world.agent.fileManager->fileExists(world.agent.configURL()));
    EXPECT_TRUE(errors().empty());
}

TEST_F(InputAgentXPCServiceTest, APushThatIsNoConfigurationIsRefusedLoggedAndChangesNothing)
{
    // Begins from a configuration that was pushed successfully, so a refusal that reset the
    // settings to their defaults would differ from the snapshot taken below.
    ASSERT_EQ(answerOf([&](auto reply) {
                  service->applyConfigData(vantrel::core::encodeConfig(VantrelConfig::recommendedWindowsMode()), reply);
              }),
              true);
    const auto before = snapshot();

    // The payloads fail at different depths: text that is not JSON, nothing at all, an array where
    // an object is needed, and a string where windowsMode needs another type.
    for (const std::string payload : {"not json", "", "[]", R"({"windowsMode":"yes"})", R"({"keyboard":{"enabled":1})"}) {
        // Cleared for each payload, so the single error line counted below belongs to this payload
        // and not to an earlier one.
        logs.clear();
        EXPECT_EQ(answerOf([&](auto reply) { service->applyConfigData(payload, reply); }), false) << payload;
        const auto lines = errors();
        ASSERT_EQ(lines.size(), 1u) << payload;
        EXPECT_TRUE(lines.front().starts_with("Could not apply the configuration the application sent: ")) << lines.front();
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(InputAgentXPCServiceTest, EngagingAlwaysSucceedsAndAReleaseSucceedsOnlyOnceItIsOnDisk)
{
    EXPECT_EQ(answerOf([&](auto reply) { service->setRuntimeKillSwitchEngaged(true, reply); }), true);
    EXPECT_TRUE(snapshot().killSwitchEngaged);
    EXPECT_EQ(service->health().runtimeKillSwitchEngaged, true);

    // With writes failing, a release must be answered with false and leave the switch engaged in
    // the snapshot. Lifting it in memory alone would make the runtime disagree with what is
    // stored.
    world.agent.fileManager->failWrites = true;
    EXPECT_EQ(answerOf([&](auto reply) { service->setRuntimeKillSwitchEngaged(false, reply); }), false);
    EXPECT_TRUE(snapshot().killSwitchEngaged);

    world.agent.fileManager->failWrites = false;
    EXPECT_EQ(answerOf([&](auto reply) { service->setRuntimeKillSwitchEngaged(false, reply); }), true);
    // The stored word is checked along with the answer, so a true reply is tied to a release that
    // really reached the file.
    EXPECT_EQ(world.agent.pauseFile(), "false");
    EXPECT_FALSE(snapshot().killSwitchEngaged);
    EXPECT_EQ(service->health().runtimeKillSwitchEngaged, false);
}

// The answer says that the keys held back follow the word, so it comes
// only once the new value has been published; the record says the word.
TEST_F(InputAgentXPCServiceTest, WhatTheApplicationSaysOfTheWindowAgentIsAnsweredOnceTheKeysFollowIt)
{
    EXPECT_EQ(service->health().windowAgentAway, false) << "taken to answer until told";
    // The second true repeats the current value on purpose: a call that changes nothing must still
    // be answered, and still only after the scheduler has run.
    for (const bool away : {true, true, false}) {
        SCOPED_TRACE(away);
        // answerOf does not fit here, because this reply comes after the call has returned. The
        // local lives until the end of the round, past the run that delivers the reply.
        std::optional<bool> answer;
        service->setWindowAgentAway(away, [&answer](bool value) { answer = value; });
        EXPECT_FALSE(answer.has_value()) << "answered before the value was published";
        world.agent.scheduler.runUntilIdle();
        EXPECT_EQ(answer, true);
        EXPECT_EQ(snapshot().windowAgentAway, away);
        EXPECT_EQ(service->health().windowAgentAway, away);
    }
}

TEST_F(InputAgentXPCServiceTest, DevicesAreAnsweredFromThePointerControllersQueueInItsOrder)
{
    // An empty list is encoded as data, so the caller can tell it from a reply that carries none.
    EXPECT_EQ(devicesData(), "[]") << "before the controller has looked";

    // The mouse is attached first but expected second, which shows that the answer follows the
    // controller's order and not the order of attachment.
    world.agent.hid.attach(testing::mouse(7));
    world.agent.hid.attach(testing::trackpad(8));
    world.pointer->start();
    world.agent.scheduler.runUntilIdle();

    const auto data = devicesData();
    ASSERT_TRUE(data.has_value());
    const auto document = json::parse(*data);
    std::vector<vantrel::core::PointerDeviceRecord> devices;
    for (const auto& element : document.asArray())
        devices.push_back(vantrel::core::decodePointerDeviceRecord(json::Reader(element)));
    // Stops the test on a wrong count, because the lines below index both elements.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].displayName, "Magic Trackpad");
    EXPECT_EQ(devices[0].id(), "trackpad:1452:613:Magic Trackpad");
    EXPECT_EQ(devices[1].displayName, "Wheel Mouse");
    EXPECT_EQ(devices[1].id(), "mouse:1133:49271:Wheel Mouse");
    EXPECT_EQ(devices[1].signature.transport, "USB");
}

// Builds the event that a paste is expected to post, for comparison with the real one. The marker
// is part of it, so a paste posted without PasteSynthesizer's mark in the user data field would
// not be equal.
InputEvent markedPasteKey(bool keyDown)
{
    auto event = InputEvent::keyboard(9, keyDown, InputEventFlags::control);
    event.setIntegerValueField(platform::InputEventField::eventSourceUserData, PasteSynthesizer::marker);
    return event;
}

// The key goes down and up in one post: an agent that ends between two
// posts would leave it down.
TEST_F(InputAgentXPCServiceTest, PasteTypesControlVWithTheMarkerWhateverModifiersAreHeldInOnePost)
{
    // Puts Shift and Alt down before the paste. The expected events carry Control alone, so held
    // modifiers that leaked into the paste would make the comparison fail.
    InputEvent held(platform::InputEventType::flagsChanged);
    held.setFlags(InputEventFlags::shift | InputEventFlags::alternate);
    world.agent.input.send(held);
    // Sent input is handled asynchronously. Without this wait the paste could run before the
    // modifiers are seen as held, and the test would pass without testing them.
    ASSERT_TRUE(world.agent.input.waitUntilIdle(testing::waitLimit));

    EXPECT_EQ(answerOf([&](auto reply) { service->synthesizePaste(reply); }), true);
    ASSERT_TRUE(world.agent.input.waitUntilIdle(testing::waitLimit));
    // The outer list is the posts and the inner one the events within a post: one post of two
    // events, down and then up. Two posts of one event each would hold the same events and still
    // fail.
    EXPECT_EQ(world.agent.input.posts(),
              (std::vector<std::vector<InputEvent>>{{markedPasteKey(true), markedPasteKey(false)}}));
}

// One focused window and the modifier flags a paste into it should use. The name becomes part of
// the test's name, so it must be unique and limited to characters that are valid there; an empty
// focused value stands for a window that is not known.
struct PasteKeysCase {
    const char* name;
    std::optional<platform::WindowClassNames> focused;
    std::uint64_t flags;
};

class PasteKeysTest : public ::testing::TestWithParam<PasteKeysCase> {};

TEST_P(PasteKeysTest, terminalsPasteOnControlShiftV)
{
    // Calls the choice of flags directly, without a service or a world, since it depends on
    // nothing but the window's class names.
    EXPECT_EQ(PasteSynthesizer::pasteFlags(GetParam().focused), GetParam().flags);
}

constexpr auto controlShift = InputEventFlags::control | InputEventFlags::shift;
// The last case guards against loose matching: "xterminal" begins with "xterm", so a prefix test
// would give it Control+Shift, while the expected result is plain Control. An unknown window also
// falls back to plain Control.
INSTANTIATE_TEST_SUITE_P(
    Windows, PasteKeysTest,
    ::testing::Values(PasteKeysCase{"unknown", std::nullopt, InputEventFlags::control},
                      PasteKeysCase{"editor", platform::WindowClassNames{"gedit", "Gedit"}, InputEventFlags::control},
                      PasteKeysCase{"xterm", platform::WindowClassNames{"xterm", "XTerm"}, controlShift},
                      PasteKeysCase{"urxvt", platform::WindowClassNames{"urxvt", "URxvt"}, controlShift},
                      PasteKeysCase{"gnomeTerminal", platform::WindowClassNames{"gnome-terminal-server", "Gnome-terminal"},
                                    controlShift},
                      PasteKeysCase{"kitty", platform::WindowClassNames{"kitty", "kitty"}, controlShift},
                      PasteKeysCase{"alacritty", platform::WindowClassNames{"Alacritty", "Alacritty"}, controlShift},
                      PasteKeysCase{"xtermLookalike", platform::WindowClassNames{"xterminal", "Xterminal"},
                                    InputEventFlags::control}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Claiming a paste that never happened would leave the application waiting
// for text that never arrives.
TEST_F(InputAgentXPCServiceTest, WhenNoKeyEventCanBeMadePasteAnswersNoAndPostsNothing)
{
    world.agent.input.setEventCreationFails(true);
    EXPECT_EQ(answerOf([&](auto reply) { service->synthesizePaste(reply); }), false);
    // Checks for single events and not only for a complete pair, so a key press posted without its
    // release would be caught as well.
    EXPECT_TRUE(world.agent.input.posted().empty());
}

} // namespace
} // namespace tervalin::input_agent
