// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HID/HIDPropertyKeys.h"
#include "Platform/HID/sim/SimHIDSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Simulated input devices are attached to and detached from a system object, and the tests watch
// the effect through its clients, services and notification ports. Reads and writes on a service
// take effect at once, whereas arrival and departure notices wait on the port's queue until the
// scheduler runs. The helpers build sample devices, of which the mouse starts with an acceleration
// of 0.5 that later tests read back.
SimHIDDevice mouse(std::uint64_t registryID)
{
    return {{HIDUsages::mouse},
            registryID,
            {{std::string(HIDPropertyKeys::product), HIDPropertyValue::text("Wheel Mouse")},
             {std::string(HIDPropertyKeys::pointerAcceleration), HIDPropertyValue::floating(0.5)}}};
}

SimHIDDevice keyboard(std::uint64_t registryID) { return {{HIDUsages::keyboard}, registryID, {}}; }

// Collects the ids in listing order, with an empty entry for a device that has none. A failed
// listing throws at value() instead of looking like an empty one.
std::vector<std::optional<std::uint64_t>> registryIDs(const HIDEventSystemClient& client)
{
    std::vector<std::optional<std::uint64_t>> ids;
    // Kept in a local because value() refers into the returned optional, which has to live as long
    // as the loop.
    const auto services = client.services();
    for (const auto& service : services.value())
        ids.push_back(service->registryEntryID());
    return ids;
}

class SimHIDSystemTest : public ::testing::Test {
protected:
    VirtualScheduler scheduler;
    SimHIDSystem hid;
    std::shared_ptr<Queue> queue = scheduler.makeSerialQueue("hid-test");
};

TEST_F(SimHIDSystemTest, ListsAttachedDevicesInArrivalOrder)
{
    // Created before any device is attached: each listing reflects the devices present at that
    // moment, not those known when the client was made.
    auto client = hid.createClient();
    ASSERT_NE(client, nullptr);
    const auto first = hid.attach(mouse(7));
    hid.attach(keyboard(3));
    hid.attach({{HIDUsages::touchPad}, std::nullopt, {}});

    using IDs = std::vector<std::optional<std::uint64_t>>;
    EXPECT_EQ(registryIDs(*client), (IDs{7, 3, std::nullopt}));
    hid.detach(first);
    EXPECT_EQ(registryIDs(*client), (IDs{3, std::nullopt}));
}

TEST_F(SimHIDSystemTest, ServiceAnswersForItsUsagesAndProperties)
{
    hid.attach({{HIDUsages::mouse, HIDUsages::touchPad},
                5,
                {{std::string(HIDPropertyKeys::vendorID), HIDPropertyValue::integer(1452)}}});
    // The client is a temporary and is gone after this statement. The service pointer is copied
    // out and goes on working without it.
    const auto service = hid.createClient()->services()->front();

    EXPECT_TRUE(service->conformsTo(HIDUsages::mouse));
    EXPECT_TRUE(service->conformsTo(HIDUsages::touchPad));
    EXPECT_FALSE(service->conformsTo(HIDUsages::keyboard));
    EXPECT_EQ(service->property(HIDPropertyKeys::vendorID), HIDPropertyValue::integer(1452));
    EXPECT_EQ(service->property(HIDPropertyKeys::productID), std::nullopt);
}

TEST_F(SimHIDSystemTest, WritesAreKeptRecordedAndReadBack)
{
    const auto device = hid.attach(mouse(7));
    // The refusal covers this one key of this one device; the other write below still succeeds.
    hid.refuseWrites(device, std::string(HIDPropertyKeys::pointerAccelerationMultiplier));
    const auto service = hid.createClient()->services()->front();

    EXPECT_TRUE(service->setProperty(HIDPropertyKeys::pointerAcceleration, HIDPropertyValue::floating(-1.0)));
    EXPECT_FALSE(
        service->setProperty(HIDPropertyKeys::pointerAccelerationMultiplier, HIDPropertyValue::floating(2.0)));
    hid.setProperty(device, "HIDScrollResolution", HIDPropertyValue::integer(10)); // the user, not a write

    EXPECT_EQ(service->property(HIDPropertyKeys::pointerAcceleration), HIDPropertyValue::floating(-1.0));
    EXPECT_EQ(service->property(HIDPropertyKeys::pointerAccelerationMultiplier), std::nullopt);
    EXPECT_EQ(service->property("HIDScrollResolution"), HIDPropertyValue::integer(10));
    // Refused attempts are recorded too, with false at the end, in the order they were made. The
    // change made directly on the system is absent, although the service reads it back.
    EXPECT_EQ(hid.writes(),
              (std::vector<SimHIDWrite>{
                  {device, std::string(HIDPropertyKeys::pointerAcceleration), HIDPropertyValue::floating(-1.0), true},
                  {device, std::string(HIDPropertyKeys::pointerAccelerationMultiplier),
                   HIDPropertyValue::floating(2.0), false},
              }));
}

TEST_F(SimHIDSystemTest, ServiceOfADetachedDeviceReadsNothingAndRefusesWrites)
{
    const auto device = hid.attach(mouse(7));
    const auto service = hid.createClient()->services()->front();
    hid.detach(device);

    EXPECT_EQ(service->property(HIDPropertyKeys::pointerAcceleration), std::nullopt);
    EXPECT_FALSE(service->setProperty(HIDPropertyKeys::pointerAcceleration, HIDPropertyValue::floating(-1.0)));
    // The id is still answered after the departure, unlike the properties.
    EXPECT_EQ(service->registryEntryID(), 7u);
    // The device itself kept the value it had when it left.
    EXPECT_EQ(hid.property(device, HIDPropertyKeys::pointerAcceleration), HIDPropertyValue::floating(0.5));
    EXPECT_FALSE(hid.isAttached(device));
}

TEST_F(SimHIDSystemTest, EveryArrivalAndDepartureIsOneNoticeOnThePortQueue)
{
    hid.attach(mouse(1)); // already there: not reported
    auto port = hid.createNotificationPort(queue);
    ASSERT_NE(port, nullptr);
    std::vector<std::string> heard;
    auto added = port->addDeviceNotification(HIDDeviceNotice::firstMatch, [&] { heard.push_back("added"); });
    auto removed = port->addDeviceNotification(HIDDeviceNotice::terminated, [&] { heard.push_back("removed"); });
    ASSERT_TRUE(added.succeeded());
    ASSERT_TRUE(removed.succeeded());

    const auto board = hid.attach(keyboard(2));
    hid.attach(mouse(3));
    hid.detach(board);
    hid.detach(board); // gone already
    // Attaching and detaching only queue the notices. The handlers run when the scheduler does, in
    // the order of the events.
    EXPECT_TRUE(heard.empty());
    scheduler.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"added", "added", "removed"}));
}

TEST_F(SimHIDSystemTest, EndedRegistrationsAndDestroyedPortsDropWaitingNotices)
{
    auto port = hid.createNotificationPort(queue);
    int calls = 0;
    auto kept = port->addDeviceNotification(HIDDeviceNotice::firstMatch, [&] { ++calls; });
    // Adds 100 so that the total tells the two handlers apart: a stray call would give 101 instead
    // of 1.
    auto ended = port->addDeviceNotification(HIDDeviceNotice::firstMatch, [&] { calls += 100; });
    hid.attach(mouse(1));
    // Cancelled after the notice was queued but before it ran, so the check is made at delivery
    // and not just when the device arrives.
    ended.subscription.cancel();
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 1);

    hid.attach(mouse(2));
    // The second notice is still waiting when the port goes, and it is dropped although its
    // subscription is held. Cancelling that subscription afterwards is allowed.
    port.reset();
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 1);
    kept.subscription.cancel();
    EXPECT_EQ(hid.notificationCount(), 0u);
}

TEST_F(SimHIDSystemTest, ScriptedRefusals)
{
    hid.attach(mouse(1));
    hid.setClientCreationFails(true);
    EXPECT_EQ(hid.createClient(), nullptr);
    hid.setClientCreationFails(false);
    auto client = hid.createClient();
    hid.setServiceListingFails(true);
    // A failed listing gives no value at all, which callers can tell from an empty list even
    // though a device is attached.
    EXPECT_EQ(client->services(), std::nullopt);

    hid.setNotificationPortFails(true);
    EXPECT_EQ(hid.createNotificationPort(queue), nullptr);
    hid.setNotificationPortFails(false);
    // Set for departures alone, so the arrival registration on the same port succeeds. The refused
    // one hands back this status with an inactive subscription and is not counted.
    hid.setNotificationStatus(HIDDeviceNotice::terminated, -536870201);
    auto port = hid.createNotificationPort(queue);
    auto added = port->addDeviceNotification(HIDDeviceNotice::firstMatch, [] {});
    auto removed = port->addDeviceNotification(HIDDeviceNotice::terminated, [] {});
    EXPECT_TRUE(added.succeeded());
    EXPECT_EQ(removed.status, -536870201);
    EXPECT_FALSE(removed.subscription.isActive());
    EXPECT_EQ(hid.notificationCount(), 1u);
}

TEST(SimHIDSystem, ClientsServicesAndSubscriptionsMayOutliveTheSystem)
{
    VirtualScheduler scheduler;
    std::shared_ptr<HIDEventSystemClient> client;
    std::shared_ptr<HIDService> service;
    HIDNotificationRegistration registration;
    {
        // The inner scope destroys the system and the port while the client, service and
        // registration declared outside live on. They still answer with the attached device, and
        // cancelling the subscription must cope with both being gone.
        SimHIDSystem hid;
        hid.attach(mouse(1));
        client = hid.createClient();
        service = client->services()->front();
        auto port = hid.createNotificationPort(scheduler.mainQueue());
        registration = port->addDeviceNotification(HIDDeviceNotice::firstMatch, [] {});
    }
    EXPECT_EQ(service->registryEntryID(), 1u);
    EXPECT_EQ(client->services()->size(), 1u);
    registration.subscription.cancel();
}

} // namespace
} // namespace platform
