#include "TervalinInputAgent/EventTapSource.h"
#include "TervalinInputAgent/InputConfigRuntime.h"
#include "TervalinInputAgent/InputEventHandler.h"

#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "Platform/Input/InputEventFlags.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/MemoryConfigStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

// Readable failures for whole-sequence comparisons.
void PrintTo(const InputEvent& event, std::ostream* out)
{
    *out << "{type " << static_cast<unsigned>(event.type()) << ", key "
         << event.integerValueField(InputEventField::keyboardEventKeycode) << ", flags 0x" << std::hex << event.flags()
         << std::dec << ", at (" << event.location().x << ", " << event.location().y << "), scroll "
         << event.integerValueField(InputEventField::scrollWheelEventDeltaAxis1) << "/"
         << event.integerValueField(InputEventField::scrollWheelEventPointDeltaAxis1) << "/"
         << event.integerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1) << "}";
}

void PrintTo(const SimInputRecord& record, std::ostream* out)
{
    *out << (record.fate == SimEventFate::delivered ? "delivered " : "swallowed ")
         << (record.origin == SimEventOrigin::device ? "device " : "posted ");
    PrintTo(record.event, out);
}

} // namespace platform

namespace tervalin::input_agent {
namespace {

using platform::InputEvent;
using platform::InputEventField;
using platform::InputEventFlags;
using platform::InputEventType;
using platform::SimEventFate;
using platform::SimEventOrigin;
using platform::SimInputRecord;
using namespace vantrel::core;

constexpr std::uint64_t ctrl = InputEventFlags::control;
constexpr std::uint64_t opt = InputEventFlags::alternate;
constexpr std::uint64_t cmd = InputEventFlags::command;
constexpr std::uint64_t capsLock = InputEventFlags::alphaShift;

InputEvent key(std::uint16_t code, bool down, std::uint64_t flags = 0, bool autorepeat = false)
{
    auto event = InputEvent::keyboard(code, down, flags);
    event.setIntegerValueField(InputEventField::keyboardEventAutorepeat, autorepeat ? 1 : 0);
    return event;
}

InputEvent flagsChanged(std::uint64_t flags)
{
    InputEvent event(InputEventType::flagsChanged);
    event.setFlags(flags);
    return event;
}

InputEvent wheel(std::int64_t lines, std::int64_t points, bool continuous)
{
    InputEvent event(InputEventType::scrollWheel);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, lines);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, points);
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1, points * 65536);
    event.setIntegerValueField(InputEventField::scrollWheelEventIsContinuous, continuous ? 1 : 0);
    return event;
}

InputEvent stepped(std::int64_t lines, std::int64_t points, std::int64_t fixed)
{
    InputEvent event(InputEventType::scrollWheel);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, lines);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, points);
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1, fixed);
    return event;
}

InputEvent click(InputEventType type, std::uint64_t flags = 0) { return InputEvent::mouse(type, {400, 300}, flags); }

SimInputRecord delivered(InputEvent event) { return {event, SimEventOrigin::device, SimEventFate::delivered}; }
SimInputRecord swallowed(InputEvent event) { return {event, SimEventOrigin::device, SimEventFate::swallowed}; }

// One scripted run: the configuration and frontmost application it starts
// with, the events the user's devices send, and everything that must come out.
struct PipelineCase {
    std::string name;
    std::function<void(VantrelConfig&)> configure;
    std::optional<std::string> frontmost;
    std::vector<InputEvent> input;
    std::vector<SimInputRecord> expected;
    int activityMonitorRequests = 0;
    bool killSwitchEngagedAfter = false;
};

void windowsMode(VantrelConfig& config) { config = VantrelConfig::recommendedWindowsMode(); }

const std::vector<PipelineCase> cases{
    {"SmartModeTurnsControlChordsIntoCommandChordsForTheWholePress", windowsMode, std::nullopt,
     {flagsChanged(ctrl), key(8, true, ctrl | capsLock), key(8, true, ctrl, true), flagsChanged(0), key(8, false),
      key(115, true), key(115, false)},
     {delivered(flagsChanged(ctrl)), delivered(key(8, true, cmd)), delivered(key(8, true, cmd, true)),
      delivered(flagsChanged(0)), delivered(key(8, false, cmd)), delivered(key(123, true, cmd)),
      delivered(key(123, false, cmd))}},
    {"KillSwitchChordReachesTheApplicationAndEndsRemapping", windowsMode, std::nullopt,
     {key(53, true, ctrl | opt | cmd), key(53, false, ctrl | opt | cmd), key(8, true, ctrl), key(8, false, ctrl)},
     {delivered(key(53, true, ctrl | opt | cmd)), delivered(key(53, false, ctrl | opt | cmd)),
      delivered(key(8, true, ctrl)), delivered(key(8, false, ctrl))},
     0, true},
    {"KeyDownRemappedBeforeTheKillSwitchComesUpRemapped", windowsMode, std::nullopt,
     {key(8, true, ctrl), key(53, true, ctrl | opt | cmd), key(8, false, ctrl)},
     {delivered(key(8, true, cmd)), delivered(key(53, true, ctrl | opt | cmd)), delivered(key(8, false, cmd))}, 0,
     true},
    {"SecureAttentionChordIsSwallowedAndAsksOncePerPress", windowsMode, std::nullopt,
     {key(51, true, ctrl | opt), key(51, true, ctrl | opt, true), key(51, false, ctrl | opt),
      key(117, true, ctrl | opt | InputEventFlags::secondaryFn), key(117, false, ctrl | opt)},
     {swallowed(key(51, true, ctrl | opt)), swallowed(key(51, true, ctrl | opt, true)),
      swallowed(key(51, false, ctrl | opt)), swallowed(key(117, true, ctrl | opt | InputEventFlags::secondaryFn)),
      swallowed(key(117, false, ctrl | opt))},
     2},
    {"WindowsModeOffPassesEverythingButStillCatchesTheKillSwitch", [](VantrelConfig&) {}, "com.apple.finder",
     {key(8, true, ctrl), key(8, false, ctrl), key(51, true, ctrl | opt), key(51, false, ctrl | opt),
      key(36, true), key(36, false), wheel(-1, -10, false), click(InputEventType::leftMouseDown, ctrl),
      click(InputEventType::leftMouseUp, ctrl), key(53, true, ctrl | opt | cmd)},
     {delivered(key(8, true, ctrl)), delivered(key(8, false, ctrl)), delivered(key(51, true, ctrl | opt)),
      delivered(key(51, false, ctrl | opt)), delivered(key(36, true)), delivered(key(36, false)),
      delivered(wheel(-1, -10, false)), delivered(click(InputEventType::leftMouseDown, ctrl)),
      delivered(click(InputEventType::leftMouseUp, ctrl)), delivered(key(53, true, ctrl | opt | cmd))},
     0, true},
    {"WheelScrollsInFixedStepsTheWindowsWayAndTrackpadsPassUntouched", windowsMode, std::nullopt,
     {wheel(-1, -3, false), wheel(4, 40, true)},
     {delivered(stepped(5, 52, 340787)), delivered(wheel(4, 40, true))}},
    {"ControlClickInFinderIsACommandClickForTheWholePress", windowsMode, "com.apple.finder",
     {click(InputEventType::leftMouseDown, ctrl), click(InputEventType::leftMouseDragged, ctrl),
      click(InputEventType::leftMouseDragged), click(InputEventType::leftMouseUp),
      click(InputEventType::leftMouseDown), click(InputEventType::leftMouseUp)},
     {delivered(click(InputEventType::leftMouseDown, cmd)), delivered(click(InputEventType::leftMouseDragged, cmd)),
      delivered(click(InputEventType::leftMouseDragged, cmd)), delivered(click(InputEventType::leftMouseUp, cmd)),
      delivered(click(InputEventType::leftMouseDown)), delivered(click(InputEventType::leftMouseUp))}},
    {"FinderKeysOpenRenameAndDeleteToTrash", windowsMode, "com.apple.finder",
     {key(36, true), key(36, false), key(120, true), key(120, false), key(117, true, InputEventFlags::secondaryFn),
      key(117, false, InputEventFlags::secondaryFn)},
     {delivered(key(31, true, cmd)), delivered(key(31, false, cmd)), delivered(key(36, true)),
      delivered(key(36, false)), delivered(key(51, true, cmd)), delivered(key(51, false, cmd))}},
    {"ExcludedApplicationKeepsItsControlKeys", windowsMode, "com.apple.Terminal",
     {key(8, true, ctrl), key(8, false, ctrl)}, {delivered(key(8, true, ctrl)), delivered(key(8, false, ctrl))}},
    {"OtherButtonsFlagsAndSystemKeysAlwaysPass", windowsMode, std::nullopt,
     {click(InputEventType::otherMouseDown, ctrl), click(InputEventType::otherMouseUp, ctrl), flagsChanged(cmd),
      InputEvent::systemDefined(8, 0x000A00), InputEvent::mouse(InputEventType::mouseMoved, {1, 2})},
     {delivered(click(InputEventType::otherMouseDown, ctrl)), delivered(click(InputEventType::otherMouseUp, ctrl)),
      delivered(flagsChanged(cmd)), delivered(InputEvent::systemDefined(8, 0x000A00)),
      delivered(InputEvent::mouse(InputEventType::mouseMoved, {1, 2}))}},
};

// The agent's configuration runtime, handler and tap on the simulated
// session, as the agent wires them.
class PipelineWorld {
protected:
    testing::AgentWorld world;
    testing::StatusLog statuses;
    std::shared_ptr<InputConfigRuntime> runtime;
    std::unique_ptr<EventTapSource> source;

    void start(const PipelineCase& scenario)
    {
        VantrelConfig config;
        scenario.configure(config);
        if (scenario.frontmost)
            world.workspace.activate({scenario.frontmost, std::nullopt, 42});
        runtime = InputConfigRuntime::create(std::make_shared<MemoryConfigStore>(config), world.backends());
        world.scheduler.runUntilIdle(); // the initial load: released, configuration in force
        auto handler = std::make_shared<InputEventHandler>(runtime, world.notify);
        source = std::make_unique<EventTapSource>(
            world.input, world.scheduler,
            [handler](InputEventType type, InputEvent& event) { return handler->handle(type, event); });
        source->setStatusHandler([this](const EventSourceStatus& status) { statuses.add(status); });
        source->start();
        ASSERT_TRUE(statuses.waitForCount(1));
        ASSERT_EQ(statuses.all().front(), EventSourceStatus::running());
    }
};

class InputEventPipelineTable : public ::testing::TestWithParam<PipelineCase>, protected PipelineWorld {};
class InputEventPipelineTest : public ::testing::Test, protected PipelineWorld {};

TEST_P(InputEventPipelineTable, DeliversSwallowsAndRequestsAsExpected)
{
    const auto& scenario = GetParam();
    start(scenario);

    world.input.send(scenario.input);
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
    world.scheduler.runUntilIdle();

    EXPECT_EQ(world.input.records(), scenario.expected);
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::activityMonitorRequestedName),
              scenario.activityMonitorRequests);
    EXPECT_EQ(runtime->snapshot().read()->killSwitchEngaged, scenario.killSwitchEngagedAfter);
    EXPECT_TRUE(world.input.posted().empty());
}

INSTANTIATE_TEST_SUITE_P(Scripts, InputEventPipelineTable, ::testing::ValuesIn(cases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(InputEventPipelineTest, PostedKeysComeBackThroughThePipelineLikeTypedOnes)
{
    start({"", windowsMode, std::nullopt, {}, {}});
    world.input.post(key(8, true, ctrl));
    world.input.post(key(8, false, ctrl));
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));

    const std::vector<SimInputRecord> expected{
        {key(8, true, cmd), SimEventOrigin::posted, SimEventFate::delivered},
        {key(8, false, cmd), SimEventOrigin::posted, SimEventFate::delivered},
    };
    EXPECT_EQ(world.input.records(), expected);
}

TEST_F(InputEventPipelineTest, ConfigurationChangesTakeEffectFromTheNextEvent)
{
    start({"", windowsMode, std::nullopt, {}, {}});
    world.input.send(key(8, true, ctrl));
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));

    auto swapMode = VantrelConfig::recommendedWindowsMode();
    swapMode.keyboard.mode = KeyboardMode::swap;
    runtime->applyConfig(swapMode);
    world.input.send({key(8, false, ctrl), key(115, true), key(8, true, cmd)});
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));

    EXPECT_EQ(world.input.records(),
              (std::vector{delivered(key(8, true, cmd)), delivered(key(8, false, cmd)), delivered(key(115, true)),
                           delivered(key(8, true, ctrl))}));
}

} // namespace
} // namespace tervalin::input_agent
