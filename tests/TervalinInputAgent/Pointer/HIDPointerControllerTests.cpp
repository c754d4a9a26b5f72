// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/HIDPointerController.h"

#include "tests/TervalinInputAgent/Pointer/PointerTestWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::SimHIDDeviceID;
using platform::SimHIDWrite;
using vantrel::core::EffectiveConfig;
using vantrel::core::PointerDeviceRecord;
namespace json = platform::json;

// Runs the pointer controller against simulated HID devices, wake notices, display changes and
// files, and checks what it writes to devices, what it saves and why it ran. A flat device gets -1
// as its curve and the configured sensitivity as its multiplier, and the values replaced are saved
// under its registry number until they have been written back. Start, a configuration update, a
// wake, a display change and a delayed hot-plug each lead to a policy run, whose reason is read
// from the log. The helpers run the scheduler after a call because the effects come from queued
// work.
const std::string acceleration(HIDPropertyKeys::pointerAcceleration);
const std::string trackpadAcceleration(HIDPropertyKeys::trackpadAcceleration);
const std::string multiplier(HIDPropertyKeys::pointerAccelerationMultiplier);
const std::string policyLine = "Applied pointer acceleration policy: ";

// The controller is declared last and so destroyed first, while the simulated backends it was
// handed still exist.
class HIDPointerControllerTest : public ::testing::Test {
protected:
    PointerTestWorld world;
    platform::ScopedLogCapture logs;
    std::shared_ptr<HIDPointerController> controller;

    void create(const EffectiveConfig& config) { controller = HIDPointerController::create(config, world.backends()); }
    void startWith(const EffectiveConfig& config)
    {
        create(config);
        controller->start();
        world.scheduler.runUntilIdle();
    }
    void update(const EffectiveConfig& config)
    {
        controller->update(config);
        world.scheduler.runUntilIdle();
    }

    // A property the device does not have comes back as an empty optional, which differs from a
    // stored zero.
    std::optional<HIDPropertyValue> property(SimHIDDeviceID device, const std::string& key) const
    {
        return world.hid.property(device, key);
    }

    // The reasons of the policy runs so far, in order.
    std::vector<std::string> runs() const
    {
        std::vector<std::string> reasons;
        for (const auto& record : logs.records()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; what is left after the prefix is the reason, such as "wake".
            if (record.message.rfind(policyLine, 0) == 0)
                reasons.push_back(record.message.substr(policyLine.size()));
        }
        return reasons;
    }
    bool logged(const std::string& message) const
    {
        for (const auto& record : logs.records()) {
            if (record.message == message)
                return true;
        }
        return false;
    }

    // The answer comes through a callback on the scheduler, so the optional tells "never answered"
    // from "answered with an empty list". The local may be captured by reference because the
    // scheduler runs before this returns.
    std::vector<PointerDeviceRecord> devices()
    {
        std::optional<std::vector<PointerDeviceRecord>> answer;
        controller->currentPointerDevices([&](std::vector<PointerDeviceRecord> list) { answer = std::move(list); });
        world.scheduler.runUntilIdle();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::vector<PointerDeviceRecord>{});
    }

    std::vector<std::string> displayNames()
    {
        std::vector<std::string> names;
        for (const auto& record : devices())
            names.push_back(record.displayName);
        return names;
    }
};

using Strings = std::vector<std::string>;

TEST_F(HIDPointerControllerTest, FlatPointerOnAMouseSwitchesAccelerationOffAndKeepsWhatItReplaced)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));

    EXPECT_EQ(property(device, acceleration), number(-1.0));
    EXPECT_EQ(property(device, multiplier), number(2.0));
    // The curve is written before the multiplier, each once. The last field says whether the
    // device accepted the write; it is false where a test makes the device refuse.
    EXPECT_EQ(world.hid.writes(), (std::vector<SimHIDWrite>{{device, acceleration, number(-1.0), true},
                                                             {device, multiplier, number(2.0), true}}));
    // The outer key is the registry number 17, and the inner values are those the device had
    // before the run, not the -1 and 2 it has now.
    EXPECT_EQ(world.originalsFile(),
              json::parse(R"({"17":{"HIDPointerAcceleration":0.5,"HIDPointerAccelerationMultiplier":1}})"));
    EXPECT_EQ(runs(), Strings{"initial"});
}

// One way to end flat mode. The change is a plain function pointer, which the lambdas below
// convert to because they capture nothing.
struct FlatOff {
    const char* name;
    void (*change)(EffectiveConfig&);
};

class FlatPointerTurnedOff : public HIDPointerControllerTest, public ::testing::WithParamInterface<FlatOff> {};

TEST_P(FlatPointerTurnedOff, PutsTheOriginalsBackAndForgetsThem)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));

    // Starts from the same flat configuration, so the one switch changed by the parameter is the
    // sole reason for the restore.
    auto config = flatConfig(2.0);
    GetParam().change(config);
    update(config);

    EXPECT_EQ(property(device, acceleration), number(0.5));
    EXPECT_EQ(property(device, multiplier), number(1.0));
    EXPECT_EQ(world.originalsFile(), json::parse("{}"));
    EXPECT_EQ(runs(), (Strings{"initial", "config"}));
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, FlatPointerTurnedOff,
    ::testing::Values(FlatOff{"flatPointerOff", [](EffectiveConfig& c) { c.pointer.defaults.mouse.flatPointer = false; }},
                      FlatOff{"windowsModeOff", [](EffectiveConfig& c) { c.windowsMode = false; }},
                      FlatOff{"killSwitchEngaged", [](EffectiveConfig& c) { c.killSwitchEngaged = true; }},
                      FlatOff{"pointerSettingsOff", [](EffectiveConfig& c) { c.pointer.enabled = false; }}),
    [](const ::testing::TestParamInfo<FlatOff>& row) { return std::string(row.param.name); });

TEST_F(HIDPointerControllerTest, OriginalsAreTakenOnceAndNeverOverwrittenByLaterRuns)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));
    // From this run on the device reads -1 and 2. A run that saved again would record those as
    // originals, and the restore at the end would leave the mouse flat instead of returning it to
    // 0.5 and 1.
    update(flatConfig(3.0));
    world.wake.wake();
    world.scheduler.runUntilIdle();

    EXPECT_EQ(property(device, multiplier), number(3.0));
    EXPECT_EQ(world.originalsFile(),
              json::parse(R"({"17":{"HIDPointerAcceleration":0.5,"HIDPointerAccelerationMultiplier":1}})"));

    update(plainConfig());
    EXPECT_EQ(property(device, acceleration), number(0.5));
    EXPECT_EQ(property(device, multiplier), number(1.0));
}

TEST_F(HIDPointerControllerTest, PerDeviceSettingsComeBeforeTheClassDefaults)
{
    const auto listed = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    auto config = plainConfig();
    vantrel::core::PointerDeviceSettings own = vantrel::core::PointerDeviceSettings::mouseDefaults();
    own.flatPointer = true;
    own.sensitivity = 0.75;
    // The key is the stable ID, which includes the product name. "Other Mouse" therefore does not
    // match it and follows the class defaults, which are not flat here, so it keeps 0.5.
    config.pointer.perDevice["mouse:1133:49271:Wheel Mouse"] = own;
    const auto other = world.hid.attach(mouse(18, "Other Mouse", 0.5, 1.0));
    startWith(config);

    EXPECT_EQ(property(listed, acceleration), number(-1.0));
    EXPECT_EQ(property(listed, multiplier), number(0.75));
    EXPECT_EQ(property(other, acceleration), number(0.5));
}

TEST_F(HIDPointerControllerTest, TrackpadsUseTheTrackpadCurveAndTheSameMultiplier)
{
    const auto pad = world.hid.attach(trackpad(21, 1.5, 1.0));
    startWith(flatConfig(1.25, true));

    // A trackpad has its curve under a key of its own, while the multiplier key is shared with
    // mice.
    EXPECT_EQ(world.hid.writes(), (std::vector<SimHIDWrite>{{pad, trackpadAcceleration, number(-1.0), true},
                                                             {pad, multiplier, number(1.25), true}}));
    EXPECT_EQ(world.originalsFile(),
              json::parse(R"({"21":{"HIDPointerAccelerationMultiplier":1,"HIDTrackpadAcceleration":1.5}})"));

    update(plainConfig());
    EXPECT_EQ(property(pad, trackpadAcceleration), number(1.5));
    // The restore must not give the trackpad a mouse curve it never had.
    EXPECT_EQ(property(pad, acceleration), std::nullopt);
}

TEST_F(HIDPointerControllerTest, DeviceLeftFlatWithoutAnOriginalGetsTheUsualCurveBack)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", -1.0, 2.0));
    startWith(plainConfig());

    // A curve of -1 with nothing saved can only be a leftover, so 0.6875 is written in its place.
    // The multiplier stays at 2 because no earlier value is known for it.
    EXPECT_EQ(world.hid.writes(), (std::vector<SimHIDWrite>{{device, acceleration, number(0.6875), true}}));
    EXPECT_EQ(property(device, multiplier), number(2.0));
}

TEST_F(HIDPointerControllerTest, DeviceAlreadyFlatWhenFirstSeenIsNotTakenForItsOriginal)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", -1.0, 1.0));
    startWith(flatConfig(2.0));
    // Only the multiplier is saved. Recording the -1 as an original would make the later restore
    // write flat mode back.
    EXPECT_EQ(world.originalsFile(), json::parse(R"({"17":{"HIDPointerAccelerationMultiplier":1}})"));

    update(plainConfig());
    EXPECT_EQ(property(device, acceleration), number(0.6875));
    EXPECT_EQ(property(device, multiplier), number(1.0));
}

TEST_F(HIDPointerControllerTest, FlatValuesInTheFileAreDroppedAndNeverRestored)
{
    // The saved -1 is discarded on its own; the 1.25 beside it is still a usable original.
    world.writeOriginalsFile(R"({"17":{"HIDPointerAcceleration":-1,"HIDPointerAccelerationMultiplier":1.25}})");
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", -1.0, 2.0));
    startWith(plainConfig());

    // Saved values go back first, and the usual curve follows for the curve that has no original
    // left.
    EXPECT_EQ(world.hid.writes(), (std::vector<SimHIDWrite>{{device, multiplier, number(1.25), true},
                                                             {device, acceleration, number(0.6875), true}}));
    EXPECT_EQ(world.originalsFile(), json::parse("{}"));
}

TEST_F(HIDPointerControllerTest, OriginalsSurviveARestartOfTheAgent)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));
    // The next controller starts with no memory of the first and finds the mouse at -1 and 2, so
    // the 0.5 and 1 it restores can come only from the file.
    controller.reset(); // the devices stay flat
    EXPECT_EQ(property(device, acceleration), number(-1.0));

    startWith(plainConfig());
    EXPECT_EQ(property(device, acceleration), number(0.5));
    EXPECT_EQ(property(device, multiplier), number(1.0));
}

TEST_F(HIDPointerControllerTest, OlderEntryByStableIDMovesToTheOneServiceItBelongsTo)
{
    // This entry is keyed by stable ID instead of registry number. Just one attached service
    // matches it, so its values move to "17" and the old key disappears.
    world.writeOriginalsFile(
        R"({"mouse:1133:49271:Wheel Mouse":{"HIDPointerAcceleration":0.25,"HIDPointerAccelerationMultiplier":0.5}})");
    // The device reads -1 and 2, so the 0.25 and 0.5 expected below cannot have been taken from
    // it.
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", -1.0, 2.0));
    startWith(flatConfig(2.0));

    EXPECT_EQ(world.originalsFile(),
              json::parse(R"({"17":{"HIDPointerAcceleration":0.25,"HIDPointerAccelerationMultiplier":0.5}})"));
    update(plainConfig());
    EXPECT_EQ(property(device, acceleration), number(0.25));
    EXPECT_EQ(property(device, multiplier), number(0.5));
}

TEST_F(HIDPointerControllerTest, OlderEntryStaysWhenTwoIdenticalDevicesCouldOwnIt)
{
    world.writeOriginalsFile(R"({"mouse:1133:49271:Wheel Mouse":{"HIDPointerAcceleration":0.25}})");
    world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    world.hid.attach(mouse(18, "Wheel Mouse", 0.5, 1.0));
    // Both mice match the older entry and nothing tells which one it came from, so it is left
    // unchanged. Each mouse gets an entry of its own beside it, taken from its current values.
    startWith(flatConfig(2.0));

    const auto file = world.originalsFile().value();
    const auto* older = file.find("mouse:1133:49271:Wheel Mouse");
    // This has to be an ASSERT, since the pointer is dereferenced on the next line.
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(*older, json::parse(R"({"HIDPointerAcceleration":0.25})"));
    EXPECT_NE(file.find("17"), nullptr);
    EXPECT_NE(file.find("18"), nullptr);
}

TEST_F(HIDPointerControllerTest, TwoIdenticalMiceAreListedOnceAndBothGetThePolicy)
{
    const auto first = world.hid.attach(mouse(17));
    const auto second = world.hid.attach(mouse(18));
    startWith(flatConfig(2.0));

    // The list folds identical devices into one record, but the policy goes by service, so both
    // are written.
    EXPECT_EQ(devices().size(), 1u);
    EXPECT_EQ(property(first, acceleration), number(-1.0));
    EXPECT_EQ(property(second, acceleration), number(-1.0));
}

TEST_F(HIDPointerControllerTest, ListsPointerDevicesByDisplayNameInNaturalOrder)
{
    world.hid.attach(mouse(1, "Zeta"));
    world.hid.attach(keyboard(2));
    world.hid.attach(mouse(3, "Mouse 10"));
    world.hid.attach(trackpad(4));
    world.hid.attach(mouse(5, "mouse 2"));
    world.hid.attach({{platform::HIDUsages::mouse}, std::nullopt, {}}); // no registry entry: listed
    controller = HIDPointerController::create(plainConfig(), world.backends());
    EXPECT_TRUE(displayNames().empty()); // before start: asked, answered, empty
    controller->start();
    world.scheduler.runUntilIdle();

    // Names compare without regard to case and with numbers by value, so 2 comes before 10. The
    // keyboard is left out, and the mouse without any properties appears as plain "Mouse".
    EXPECT_EQ(displayNames(), (Strings{"Magic Trackpad", "Mouse", "mouse 2", "Mouse 10", "Zeta"}));
    EXPECT_EQ(devices()[0].signature.stableID, "trackpad:1452:613:Magic Trackpad");
}

TEST_F(HIDPointerControllerTest, AnsweredEvenWhenTheControllerIsGoneBeforeTheQuestionRuns)
{
    startWith(plainConfig());
    std::optional<std::vector<PointerDeviceRecord>> answer;
    controller->currentPointerDevices([&](std::vector<PointerDeviceRecord> list) { answer = std::move(list); });
    // The question is still queued at this point. The callback must run all the same, with an
    // empty list, or a caller waiting for it would wait forever.
    controller.reset();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(answer, std::vector<PointerDeviceRecord>{});
}

TEST_F(HIDPointerControllerTest, ServiceWithoutRegistryEntryIsListedButNeverWritten)
{
    world.hid.attach({{platform::HIDUsages::mouse},
                      std::nullopt,
                      {{std::string(HIDPropertyKeys::vendorID), HIDPropertyValue::integer(1)},
                       {std::string(HIDPropertyKeys::productID), HIDPropertyValue::integer(2)},
                       {acceleration, number(0.5)}}});
    // Originals are filed by registry number and this service has none, so its curve stays
    // untouched even though the configuration asks for flat mice.
    startWith(flatConfig(2.0));

    EXPECT_EQ(devices().size(), 1u);
    EXPECT_TRUE(world.hid.writes().empty());
}

TEST_F(HIDPointerControllerTest, AnyDeviceComingOrGoingRunsThePolicyHalfASecondLater)
{
    startWith(flatConfig(2.0));
    // Keyboards count too, and a device that has already gone still causes its run: attach, detach
    // and attach give three runs, which are not merged into one.
    const auto board = world.hid.attach(keyboard(2));
    world.hid.detach(board);
    const auto late = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));

    // One millisecond short of the half second nothing may have run, and the mouse still has its
    // own curve.
    world.scheduler.advance(platform::seconds(0.499));
    EXPECT_EQ(runs(), Strings{"initial"});
    EXPECT_EQ(property(late, acceleration), number(0.5));

    world.scheduler.advance(platform::seconds(0.001));
    EXPECT_EQ(runs(), (Strings{"initial", "device-hotplug", "device-hotplug", "device-hotplug"}));
    EXPECT_EQ(property(late, acceleration), number(-1.0));
}

TEST_F(HIDPointerControllerTest, EachDisplayReconfigurationNoticeAfterTheChangeRunsThePolicy)
{
    startWith(flatConfig(2.0));
    // Two displays change at once and two runs follow, so these are not merged either.
    world.displays.reconfigure({1, 2}, platform::DisplayChangeFlags::modeChanged);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(runs(), (Strings{"initial", "display-change", "display-change"}));
}

TEST_F(HIDPointerControllerTest, WakeRunsThePolicyAgainOnDevicesThatLostTheirSettings)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));
    // Sets the property behind the controller's back. The configuration stays the same, so only
    // the run caused by the wake can make the device flat again.
    world.hid.setProperty(device, acceleration, number(0.5)); // back from sleep with its own curve

    world.wake.wake();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(runs(), (Strings{"initial", "wake"}));
    EXPECT_EQ(property(device, acceleration), number(-1.0));
}

TEST_F(HIDPointerControllerTest, RefusedRestoreStaysSavedAndIsTriedAgain)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));
    world.hid.refuseWrites(device, acceleration);
    // Clears the writes made at start, so that the list below holds only the attempts to restore.
    world.hid.clearWrites();

    update(plainConfig());
    EXPECT_EQ(property(device, multiplier), number(1.0));
    EXPECT_EQ(property(device, acceleration), number(-1.0));
    // No fallback curve while an original is waiting to go back.
    EXPECT_EQ(world.hid.writes(), (std::vector<SimHIDWrite>{{device, acceleration, number(0.5), false},
                                                             {device, multiplier, number(1.0), true}}));
    // The multiplier was accepted and leaves the file; the refused curve stays, so the value is
    // not lost.
    EXPECT_EQ(world.originalsFile(), json::parse(R"({"17":{"HIDPointerAcceleration":0.5}})"));

    // Once the device accepts writes again, any later run will do. The wake restores the curve
    // without a new configuration, and the entry becomes empty.
    world.hid.refuseWrites(device, acceleration, false);
    world.wake.wake();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(property(device, acceleration), number(0.5));
    EXPECT_EQ(world.originalsFile(), json::parse("{}"));
}

TEST_F(HIDPointerControllerTest, OriginalsOfAVanishedServiceStayUnderItsOldEntry)
{
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));
    world.hid.detach(device);
    // Lets the delayed run see that the mouse is gone. The update after it then has no device to
    // restore, so the originals stay under "17".
    world.scheduler.advance(HIDPointerController::hotPlugDelay);
    update(plainConfig());

    // Plugged in again, under a new registry entry, with its own values.
    world.hid.attach(mouse(30, "Wheel Mouse", 0.5, 1.0));
    world.scheduler.advance(HIDPointerController::hotPlugDelay);
    update(flatConfig(2.0));
    // The mouse that came back under number 30 is treated as a new service: it gets its own entry
    // and does not take over the one under "17", though both hold the same values.
    EXPECT_EQ(world.originalsFile(),
              json::parse(R"({"17":{"HIDPointerAcceleration":0.5,"HIDPointerAccelerationMultiplier":1},)"
                          R"("30":{"HIDPointerAcceleration":0.5,"HIDPointerAccelerationMultiplier":1}})"));
}

TEST_F(HIDPointerControllerTest, UnwritableFileStillRestoresFromMemory)
{
    world.fileManager->writesFail = true;
    const auto device = world.hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    startWith(flatConfig(2.0));
    // No file exists at all, which differs from the empty object left after a restore. The values
    // restored below can therefore come only from the controller's memory.
    EXPECT_EQ(world.originalsFile(), std::nullopt);

    update(plainConfig());
    EXPECT_EQ(property(device, acceleration), number(0.5));
    EXPECT_EQ(property(device, multiplier), number(1.0));
}

TEST_F(HIDPointerControllerTest, NothingHappensBeforeStartAndStartRunsOnce)
{
    const auto device = world.hid.attach(mouse(17));
    create(plainConfig());
    // Before start the configuration is merely remembered: neither this update nor the wake may
    // write or log. Start then applies the flat configuration, not the plain one given at
    // creation.
    update(flatConfig(2.0));
    world.wake.wake();
    world.scheduler.runUntilIdle();
    EXPECT_TRUE(world.hid.writes().empty());
    EXPECT_TRUE(runs().empty());

    controller->start();
    // A second start is ignored, so there is one "initial" run and not two.
    controller->start();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(runs(), Strings{"initial"});
    EXPECT_EQ(property(device, acceleration), number(-1.0)); // the configuration given last
}

TEST_F(HIDPointerControllerTest, WithoutAClientNothingIsListedWrittenOrLogged)
{
    // Without a client the controller cannot reach any device, so start and update end before the
    // policy line is logged, and the list is answered as empty.
    world.hid.setClientCreationFails(true);
    world.hid.attach(mouse(17));
    startWith(flatConfig(2.0));
    update(plainConfig());

    EXPECT_TRUE(world.hid.writes().empty());
    EXPECT_TRUE(devices().empty());
    EXPECT_TRUE(runs().empty());
}

TEST_F(HIDPointerControllerTest, UnlistableServicesKeepTheLastDeviceList)
{
    world.hid.attach(mouse(17));
    startWith(plainConfig());
    // The run after the trackpad arrives cannot list the services, so it gives up: it logs no
    // "device-hotplug" and leaves the list from the first run in place, without the trackpad.
    world.hid.setServiceListingFails(true);
    world.hid.attach(trackpad(21));
    world.scheduler.advance(HIDPointerController::hotPlugDelay);

    EXPECT_EQ(displayNames(), Strings{"Wheel Mouse"});
    EXPECT_EQ(runs(), Strings{"initial"});
}

TEST_F(HIDPointerControllerTest, WithoutANotificationPortOnlyHotPlugIsLost)
{
    world.hid.setNotificationPortFails(true);
    startWith(flatConfig(2.0));
    EXPECT_TRUE(logged("Could not create HID notification port for pointer hot-plug"));

    const auto device = world.hid.attach(mouse(17));
    // Twice the hot-plug delay passes and the mouse still has its own curve, because its arrival
    // went unnoticed.
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(property(device, acceleration), number(0.5));

    // Wake notices do not depend on the port, and the run they cause looks at the services afresh,
    // so it finds the mouse.
    world.wake.wake();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(property(device, acceleration), number(-1.0));
}

TEST_F(HIDPointerControllerTest, AFailedNoticeKindIsLoggedAndTheOtherStillWorks)
{
    world.hid.setNotificationStatus(platform::HIDDeviceNotice::firstMatch, -536870201);
    const auto device = world.hid.attach(mouse(17));
    startWith(plainConfig());
    EXPECT_TRUE(logged("HID device notification (first-match) failed: -536870201"));

    // The attach goes unheard because first-match notices failed. The detach is still reported,
    // which accounts for the single hot-plug run.
    world.hid.attach(keyboard(2));
    world.hid.detach(device);
    world.scheduler.advance(HIDPointerController::hotPlugDelay);
    EXPECT_EQ(runs(), (Strings{"initial", "device-hotplug"}));
}

TEST_F(HIDPointerControllerTest, ReleasedControllerStopsListeningAndLeavesDevicesAsTheyAre)
{
    const auto device = world.hid.attach(mouse(17));
    startWith(flatConfig(2.0));
    world.hid.attach(keyboard(2)); // a run is pending
    // Two pieces of work are now outstanding, this queued update and the delayed hot-plug run.
    // Releasing the controller must drop both: if the update ran, the mouse would get its old
    // curve back.
    controller->update(plainConfig());
    controller.reset();
    world.scheduler.advance(platform::seconds(1));

    EXPECT_EQ(runs(), Strings{"initial"});
    EXPECT_EQ(property(device, acceleration), number(-1.0));
    // The controller has to remove its registrations when it goes, or the simulated sources would
    // still count them.
    EXPECT_EQ(world.hid.notificationCount(), 0u);
    EXPECT_EQ(world.wake.observerCount(), 0u);
    EXPECT_EQ(world.displays.observerCount(), 0u);
}

} // namespace
} // namespace tervalin::input_agent
