// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/HIDPointerController.h"

#include "tests/TervalinInputAgent/Pointer/PointerTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::SimHIDDeviceID;
using platform::SimHIDWrite;
using vantrel::core::EffectiveConfig;
using vantrel::core::ScrollDirection;
namespace json = platform::json;

// Drives a HIDPointerController against simulated devices and checks, after a change of settings,
// which scroll values the devices hold and which originals are on disk. The direction cases are
// rows of a table: a Scenario gives the device's starting value and a list of Steps, and one
// parameterised test plays them in order on a single device. The other tests use the fixture
// directly for several devices, touchpad speed, the flat pointer, older files and refused writes.
// Starting and updating both drain the virtual scheduler, so results can be read straight
// afterwards.
const std::string natural(HIDPropertyKeys::naturalScrolling);
const std::string scrollSpeed(HIDPropertyKeys::scrollSpeedMultiplier);
const std::string motionCurve(HIDPropertyKeys::pointerAcceleration);

// The device as its driver offers scrolling: natural scrolling as the user
// left it, and (for a touchpad) a scroll speed.
platform::SimHIDDevice scrolling(platform::SimHIDDevice device, double naturalOwn,
                                 std::optional<double> speedOwn = std::nullopt)
{
    device.properties.insert_or_assign(natural, number(naturalOwn));
    // Without a speed the property is absent altogether, which is not the same as a speed of zero.
    if (speedOwn)
        device.properties.insert_or_assign(scrollSpeed, number(*speedOwn));
    return device;
}

// Pointer settings in force, mice scrolling in `direction`, no flat pointer.
EffectiveConfig scrollConfig(ScrollDirection direction)
{
    auto config = plainConfig();
    // Changes the class default for mice alone; a test that needs a certain direction on a
    // trackpad sets it itself.
    config.pointer.defaults.mouse.scrollDirection = direction;
    return config;
}

// The direction stays set to windows, so when the device's own value returns, the windowsMode flag
// is what brought it back.
EffectiveConfig windowsModeOffConfig()
{
    auto config = scrollConfig(ScrollDirection::windows);
    config.windowsMode = false;
    return config;
}

class ScrollingTest : public ::testing::Test {
public:
    // Declared before the controller, so at the end of a test the controller pointer is released
    // while the world it works on still exists.
    PointerTestWorld world;
    std::shared_ptr<HIDPointerController> controller;

    void startWith(const EffectiveConfig& config)
    {
        controller = HIDPointerController::create(config, world.backends());
        controller->start();
        // Runs the work the controller has queued; expectations read before this could see the
        // devices too early.
        world.scheduler.runUntilIdle();
    }
    // Needs an earlier startWith, since the controller pointer is null until then.
    void update(const EffectiveConfig& config)
    {
        controller->update(config);
        world.scheduler.runUntilIdle();
    }
    std::optional<HIDPropertyValue> property(SimHIDDeviceID device, const std::string& key) const
    {
        return world.hid.property(device, key);
    }
};

// One step of a scenario: what happens, then the device's natural scrolling
// and the originals file as they must be.
struct Step {
    const char* what;
    std::function<void(ScrollingTest&)> act;
    double naturalAfter;
    const char* fileAfter;
};

// State carries over from step to step, so the order of `steps` is part of the case: a later
// expectation relies on what the earlier ones left on the device and in the file.
struct Scenario {
    // Becomes part of the GoogleTest name, so it must be unique and made of letters and digits.
    const char* name;
    double naturalOwn;
    std::vector<Step> steps;
};

// Starts the controller for the first step of a scenario and updates it for later ones, so a step
// need not know its place in the list.
void configure(ScrollingTest& test, const EffectiveConfig& config)
{
    if (test.controller == nullptr)
        test.startWith(config);
    else
        test.update(config);
}

// The lambda holds a copy of `wanted`, because it runs long after this function has returned.
Step direction(ScrollDirection wanted, double naturalAfter, const char* fileAfter)
{
    return {wanted == ScrollDirection::mac ? "natural" : "windows",
            [wanted](ScrollingTest& test) { configure(test, scrollConfig(wanted)); }, naturalAfter, fileAfter};
}

Step change(const char* what, void (*edit)(EffectiveConfig&), double naturalAfter, const char* fileAfter)
{
    return {what,
            [edit](ScrollingTest& test) {
                // Built afresh for each step, so edits do not pile up: after a kill switch step,
                // the next direction step releases the switch simply by not setting it.
                auto config = scrollConfig(ScrollDirection::windows);
                edit(config);
                configure(test, config);
            },
            naturalAfter, fileAfter};
}

// The agent stops (leaving the device as it is) and starts again with
// `config`.
Step restart(const char* what, EffectiveConfig config, double naturalAfter, const char* fileAfter)
{
    return {what,
            [config](ScrollingTest& test) {
                // Lets go of the old controller before the new one is created. A plain
                // reassignment would build the new one first, and the two would overlap.
                test.controller.reset();
                test.startWith(config);
            },
            naturalAfter, fileAfter};
}

class ScrollDirectionScenario : public ScrollingTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ScrollDirectionScenario, NaturalScrollingFollowsTheSettingsAndTheDevicesOwnValueComesBack)
{
    // Registry entry 17 is also the key under which the expected files list this device.
    const auto device = world.hid.attach(scrolling(mouse(17), GetParam().naturalOwn));
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(step.what);
        step.act(*this);
        EXPECT_EQ(property(device, natural), number(step.naturalAfter));
        // A missing file would not pass for "{}": once all is put back, the file must still exist
        // and hold an empty object.
        EXPECT_EQ(world.originalsFile(), json::parse(step.fileAfter));
    }
}

void windowsModeOff(EffectiveConfig& c) { c.windowsMode = false; }
void killSwitchEngaged(EffectiveConfig& c) { c.killSwitchEngaged = true; }
void pointerSettingsOff(EffectiveConfig& c) { c.pointer.enabled = false; }

// Names the value the device came with, not the one now set: keptOn is expected while the device
// itself reads 0.
const char* keptOn = R"({"17":{"NaturalScrolling":1}})";
const char* keptOff = R"({"17":{"NaturalScrolling":0}})";

// In the case that restarts with the setting still on, the device starts at 1, is set to 0, and
// the file keeps 1. The new controller then finds 0 on the device but must go on trusting the
// file. The kill switch at the end proves it: the device returns to 1, where an original taken
// anew at the restart would have left it at 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollDirectionScenario,
    ::testing::Values(
        Scenario{"setAndPutBackWhenWindowsModeGoesOff",
                 1,
                 {direction(ScrollDirection::windows, 0, keptOn), change("off", windowsModeOff, 1, "{}")}},
        Scenario{"theOriginalIsTakenOnceWhateverIsSetLater",
                 0,
                 {direction(ScrollDirection::mac, 1, keptOff), direction(ScrollDirection::windows, 0, keptOff),
                  direction(ScrollDirection::mac, 1, keptOff), change("off", pointerSettingsOff, 0, "{}")}},
        Scenario{"theKillSwitchPutsItBackAndReleasingItSetsItAgain",
                 1,
                 {direction(ScrollDirection::windows, 0, keptOn), change("kill switch", killSwitchEngaged, 1, "{}"),
                  direction(ScrollDirection::windows, 0, keptOn)}},
        Scenario{"aRestartWithWindowsModeOffPutsItBackFromTheFile",
                 1,
                 {direction(ScrollDirection::windows, 0, keptOn),
                  restart("restart with Windows mode off", windowsModeOffConfig(), 1, "{}")}},
        Scenario{"anOriginalOfZeroSurvivesARestart",
                 0,
                 {direction(ScrollDirection::mac, 1, keptOff),
                  restart("restart with Windows mode off", windowsModeOffConfig(), 0, "{}")}},
        Scenario{"aRestartKeepsTheOriginalNotTheValueItFinds",
                 1,
                 {direction(ScrollDirection::windows, 0, keptOn),
                  restart("restart still on", scrollConfig(ScrollDirection::windows), 0, keptOn),
                  change("kill switch", killSwitchEngaged, 1, "{}")}},
        Scenario{"theSameDirectionAsTheDeviceStillKeepsItsOriginal",
                 0,
                 {direction(ScrollDirection::windows, 0, keptOff), change("off", windowsModeOff, 0, "{}")}}),
    [](const ::testing::TestParamInfo<Scenario>& row) { return std::string(row.param.name); });

TEST_F(ScrollingTest, EachDeviceScrollsAsItsOwnEntryOrItsClassSays)
{
    const auto wheel = world.hid.attach(scrolling(mouse(17, "Wheel Mouse"), 1));
    const auto other = world.hid.attach(scrolling(mouse(18, "Other Mouse"), 0));
    const auto pad = world.hid.attach(scrolling(trackpad(21), 0));
    auto config = scrollConfig(ScrollDirection::windows);
    config.pointer.defaults.trackpad.scrollDirection = ScrollDirection::mac;
    // A copy of the class defaults, so the entry differs from them in its direction alone.
    auto own = config.pointer.defaults.mouse;
    own.scrollDirection = ScrollDirection::mac;
    // The key is the device's stable ID. Both mice have the same vendor and product numbers, so
    // the name at its end is what tells them apart.
    config.pointer.perDevice["mouse:1133:49271:Other Mouse"] = own;
    startWith(config);

    // All three devices start at the opposite value, so none of these can pass unless a write took
    // place.
    EXPECT_EQ(property(wheel, natural), number(0));
    EXPECT_EQ(property(other, natural), number(1));
    EXPECT_EQ(property(pad, natural), number(1));
}

TEST_F(ScrollingTest, ADeviceWithoutTheScrollPropertiesIsListedAndNeverWrittenForScrolling)
{
    // Not wrapped in scrolling(), so the device has neither of the two scroll properties.
    const auto device = world.hid.attach(mouse(17));
    startWith(scrollConfig(ScrollDirection::mac));
    update(scrollConfig(ScrollDirection::windows));
    update(windowsModeOffConfig());

    std::optional<std::vector<vantrel::core::PointerDeviceRecord>> listed;
    // The callback fills a local by reference, so the scheduler has to run before `listed` is
    // read.
    controller->currentPointerDevices([&](auto devices) { listed = std::move(devices); });
    world.scheduler.runUntilIdle();
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->size(), 1u);
    for (const SimHIDWrite& write : world.hid.writes())
        EXPECT_TRUE(write.key != natural && write.key != scrollSpeed) << write.key;
    EXPECT_EQ(property(device, natural), std::nullopt);
}

TEST_F(ScrollingTest, ATouchpadsScrollSpeedIsSetAndPutBackLikeItsDirection)
{
    const auto pad = world.hid.attach(scrolling(trackpad(21), 1, 1.0));
    auto config = scrollConfig(ScrollDirection::windows);
    config.pointer.defaults.trackpad.scrollSpeed = 1.5;
    startWith(config);
    EXPECT_EQ(property(pad, scrollSpeed), number(1.5));
    // Both originals share the device's one entry, so speed 1.0 is kept next to the direction
    // while 1.5 is in force.
    EXPECT_EQ(world.originalsFile(), json::parse(R"({"21":{"NaturalScrolling":1,"ScrollSpeedMultiplier":1}})"));

    config.killSwitchEngaged = true;
    update(config);
    EXPECT_EQ(property(pad, scrollSpeed), number(1.0));
    EXPECT_EQ(property(pad, natural), number(1));
    EXPECT_EQ(world.originalsFile(), json::parse("{}"));
}

// The flat pointer and the scroll settings are switched on their own; the
// originals of one stay in the file while the other's go back.
TEST_F(ScrollingTest, FlatPointerOffPutsBackOnlyTheMotionValues)
{
    const auto device = world.hid.attach(scrolling(mouse(17, "Wheel Mouse", 0.5, 1.0), 1));
    auto config = scrollConfig(ScrollDirection::windows);
    config.pointer.defaults.mouse.flatPointer = true;
    startWith(config);
    EXPECT_EQ(world.originalsFile(),
              json::parse(R"({"17":{"HIDPointerAcceleration":0.5,"HIDPointerAccelerationMultiplier":1,)"
                          R"("NaturalScrolling":1}})"));

    // The same configuration without the flat pointer: acceleration returns to 0.5 and its two
    // saved values leave the file, while natural scrolling stays at 0 with its original 1 still
    // kept.
    update(scrollConfig(ScrollDirection::windows));
    EXPECT_EQ(property(device, motionCurve), number(0.5));
    EXPECT_EQ(property(device, natural), number(0));
    EXPECT_EQ(world.originalsFile(), json::parse(keptOn));
}

// A file of the form written before scrolling was kept reads as it did, and
// gains the scroll original beside its acceleration values.
TEST_F(ScrollingTest, AnOlderFileIsReadAndExtended)
{
    world.writeOriginalsFile(R"({"17":{"HIDPointerAcceleration":0.5,"HIDPointerAccelerationMultiplier":1}})");
    // The device arrives with acceleration -1 while the file remembers 0.5, as after a run that
    // ended with the flat pointer on. With it now off, the saved 0.5 goes back and its entries are
    // dropped.
    const auto device = world.hid.attach(scrolling(mouse(17, "Wheel Mouse", -1.0, 2.0), 1));
    startWith(scrollConfig(ScrollDirection::windows));

    EXPECT_EQ(property(device, motionCurve), number(0.5));
    EXPECT_EQ(property(device, natural), number(0));
    EXPECT_EQ(world.originalsFile(), json::parse(keptOn));
}

TEST_F(ScrollingTest, ARefusedScrollRestoreStaysSavedAndIsTriedAgain)
{
    const auto device = world.hid.attach(scrolling(mouse(17), 1));
    startWith(scrollConfig(ScrollDirection::windows));
    world.hid.refuseWrites(device, natural);
    update(windowsModeOffConfig());
    EXPECT_EQ(property(device, natural), number(0));
    // The entry has to outlive the failed write, because by now the file is the lasting record
    // that the device came with 1.
    EXPECT_EQ(world.originalsFile(), json::parse(keptOn));

    world.hid.refuseWrites(device, natural, false);
    // No setting changes here; the wake notice alone leads to the second attempt.
    world.wake.wake();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(property(device, natural), number(1));
    EXPECT_EQ(world.originalsFile(), json::parse("{}"));
}

} // namespace
} // namespace tervalin::input_agent
