// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/EventSourceStatus.h"
#include "VantrelCore/Input/PointerAccelerationApplying.h"
#include "VantrelCore/Input/PointerDeviceLists.h"
#include "VantrelCore/Input/ServiceOriginals.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vantrel::core {
namespace {

// Tests the logic around pointer devices: merging connected devices into the stored list, an
// applier that records its calls, putting saved service values back, and the status of an event
// source. The merge tests share a fixture in which stored and connected devices overlap in one
// entry. The restore tests work on a map from service to property to saved value, where the
// callback's answer decides whether a saved value is dropped or kept. Fixtures are built anew for
// each test, so changes to the maps don't carry over.
PointerDeviceRecord device(const std::string& stableID, DeviceClass deviceClass, const std::string& name)
{
    PointerDeviceRecord record;
    record.signature.stableID = stableID;
    record.signature.deviceClass = deviceClass;
    record.displayName = name;
    return record;
}

// Keeps the order of the devices, so comparing the result checks sorting as well as membership.
std::vector<std::string> idsOf(const std::vector<PointerDeviceRecord>& devices)
{
    std::vector<std::string> ids;
    for (const auto& record : devices)
        ids.push_back(record.id());
    return ids;
}

class PointerDeviceMerge : public ::testing::Test {
protected:
    PointerDeviceMerge()
    {
        // The three stored devices cover the cases of a merge: m1 is also connected and has an
        // outdated name, while pad and gone are stored but not connected.
        config.knownDevices = {device("pad", DeviceClass::trackpad, "Trackpad"),
                               device("m1", DeviceClass::mouse, "Old Name"),
                               device("gone", DeviceClass::mouse, "Mouse 10")};
        config.enabled = false;
        // Indexing creates the entry for m1. It gives the merge a per-device setting that it must
        // not lose when it replaces the record of the same device.
        config.perDevice["m1"].sensitivity = 2.0;
    }

    // The numbers are chosen for natural order. Compared as text, Mouse 10 would come before Mouse
    // 2 and Mouse 9; by number it comes last.
    const std::vector<PointerDeviceRecord> connected = {device("m2", DeviceClass::mouse, "Mouse 9"),
                                                        device("m1", DeviceClass::mouse, "Mouse 2")};
    PointerConfig config;
};

TEST_F(PointerDeviceMerge, ConnectedRecordsReplaceStoredOnesAndTheListIsOrdered)
{
    const PointerConfig merged = pointerConfigMergingKnownDevices(connected, config);

    // Mice first, by display name in natural order; a stored device that is
    // not connected stays.
    EXPECT_EQ(idsOf(merged.knownDevices), (std::vector<std::string>{"m1", "m2", "gone", "pad"}));
    // For a device in both lists the connected record wins, so the stored Old Name is gone.
    EXPECT_EQ(merged.knownDevices[0].displayName, "Mouse 2");

    // Putting the old device list back and comparing the whole configuration shows that the merge
    // changed that list and nothing else.
    PointerConfig rest = merged;
    rest.knownDevices = config.knownDevices;
    EXPECT_EQ(rest, config);
}

TEST_F(PointerDeviceMerge, ResolvedDevicesMergeTheProvidersList)
{
    const StaticPointerDeviceProvider provider(connected);
    EXPECT_EQ(resolvedPointerDevices(provider, config), pointerConfigMergingKnownDevices(connected, config).knownDevices);
    EXPECT_EQ(idsOf(resolvedPointerDevices(StaticPointerDeviceProvider({}), {})), std::vector<std::string>{});
}

TEST(RecordingPointerAccelerationApplier, KeepsEveryCallInOrder)
{
    RecordingPointerAccelerationApplier applier;
    // Calls go through the interface, as a real caller would make them, while the recorded list is
    // read from the concrete object.
    PointerAccelerationApplying& applying = applier;
    EffectiveConfig first;
    EffectiveConfig second;
    second.windowsMode = true;
    const std::vector<PointerDeviceRecord> devices = {device("m1", DeviceClass::mouse, "Mouse")};

    applying.applyPointerAcceleration(first, devices);
    applying.applyPointerAcceleration(second, {});

    // Stops the test on a wrong count, since indexing past the end below would be undefined
    // behaviour.
    ASSERT_EQ(applier.applications.size(), 2U);
    EXPECT_EQ(applier.applications[0], (RecordingPointerAccelerationApplier::Application{first, devices}));
    EXPECT_EQ(applier.applications[1], (RecordingPointerAccelerationApplier::Application{second, {}}));
}

using Originals = std::map<std::string, std::map<std::string, double>>;

class RestoreServiceOriginals : public ::testing::Test {
protected:
    Originals originals = {{"4100", {{"HIDPointerAcceleration", 0.6875}, {"HIDPointerAccelerationMultiplier", 1.0}}},
                           {"4200", {{"HIDTrackpadAcceleration", 1.5}}}};
    std::vector<std::string> applied;
};

TEST_F(RestoreServiceOriginals, UnknownServiceIsLeftAlone)
{
    const Originals before = originals;
    // The callback returns true when a value was put back. For an unknown service it must not be
    // called, and the lookup must not leave an empty entry behind, which the map comparison would
    // reveal.
    restoreServiceOriginals("9999", originals, [&](const std::string& name, double) {
        applied.push_back(name);
        return true;
    });
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(originals, before);
}

TEST_F(RestoreServiceOriginals, AllPutBackLeavesNoEntry)
{
    restoreServiceOriginals("4100", originals, [&](const std::string& name, double) {
        applied.push_back(name);
        return true;
    });
    // Properties are put back in the map's key order, so this list is fixed and not a matter of
    // chance.
    EXPECT_EQ(applied, (std::vector<std::string>{"HIDPointerAcceleration", "HIDPointerAccelerationMultiplier"}));
    // Once its last property is back, the service's own entry goes too; an empty inner map would
    // make the comparison fail.
    EXPECT_EQ(originals, (Originals{{"4200", {{"HIDTrackpadAcceleration", 1.5}}}}));
}

TEST_F(RestoreServiceOriginals, WhatFailedStaysSaved)
{
    // The callback refuses one property and accepts the other. The refused one keeps its saved
    // value for a later try, and the accepted one is dropped.
    restoreServiceOriginals("4100", originals,
                            [](const std::string& name, double) { return name != "HIDPointerAcceleration"; });
    EXPECT_EQ(originals.at("4100"), (std::map<std::string, double>{{"HIDPointerAcceleration", 0.6875}}));
    EXPECT_EQ(originals.at("4200").size(), 1U);
}

TEST_F(RestoreServiceOriginals, OnlyThePickedPropertiesGoBackAndTheOthersStaySaved)
{
    originals["4100"]["NaturalScrolling"] = 1.0;
    // This form takes a picker before the callback. A property the picker turns down is not
    // offered to the callback and stays saved, here the two acceleration values.
    restoreServiceOriginals(
        "4100", originals, [](const std::string& name) { return name == "NaturalScrolling"; },
        [&](const std::string& name, double) {
            applied.push_back(name);
            return true;
        });
    EXPECT_EQ(applied, std::vector<std::string>{"NaturalScrolling"});
    EXPECT_EQ(originals.at("4100"), (std::map<std::string, double>{{"HIDPointerAcceleration", 0.6875},
                                                                  {"HIDPointerAccelerationMultiplier", 1.0}}));

    // The callback would accept anything, so the entry for 4200 can survive only because the
    // picker chose none of its properties.
    restoreServiceOriginals(
        "4200", originals, [](const std::string& name) { return name == "NaturalScrolling"; },
        [&](const std::string&, double) { return true; });
    EXPECT_EQ(originals.at("4200").size(), 1U) << "nothing picked: the entry stays whole";
}

TEST(EventSourceStatus, ANewStatusIsStoppedAndOnlyAFailureCarriesItsMessage)
{
    // A default status must read as stopped, so a source that has not been started is not taken
    // for a running or failed one.
    EXPECT_EQ(EventSourceStatus().kind(), EventSourceStatus::Kind::stopped);
    EXPECT_EQ(EventSourceStatus::failed("no tap").kind(), EventSourceStatus::Kind::failed);
    EXPECT_EQ(EventSourceStatus::failed("no tap").message(), "no tap");
    EXPECT_EQ(EventSourceStatus::tapDisabledByTimeout().message(), "");
}

} // namespace
} // namespace vantrel::core
