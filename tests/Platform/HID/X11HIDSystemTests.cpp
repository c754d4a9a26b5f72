// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/HID/HIDEventSystemClient.h"
#include "Platform/HID/HIDNotificationPort.h"
#include "Platform/HID/HIDPropertyKeys.h"
#include "Platform/HID/HIDUsage.h"
#include "Platform/HID/x11/X11DeviceProperties.h"
#include "Platform/HID/x11/X11HIDSystem.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// Runs X11HIDSystem against an X server session started anew for each test, and skips the test
// when no such session can be had. A client lists the devices as services. Raw device properties
// are then written over the session's own connection and read back as HID properties, or the other
// way round, so both directions of the mapping are checked against what the server holds. The last
// test changes the device hierarchy instead, and follows the notices from the port to a queue
// thread.
class X11HIDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no session is started and the test body does not run.
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        tervalin::testing::X11SessionOptions options;
        options.windowManager = false;
        session_.emplace(options);
    }

    // Gives the first service whose product equals the name, or null. A listing that failed counts
    // as an empty one, so callers cannot tell it from a missing device and have to check the
    // pointer before use.
    std::shared_ptr<HIDService> serviceNamed(HIDEventSystemClient& client, const std::string& name)
    {
        const auto services = client.services();
        for (const auto& service : services.value_or(std::vector<std::shared_ptr<HIDService>>{})) {
            if (service->property(HIDPropertyKeys::product) == HIDPropertyValue::text(name))
                return service;
        }
        return nullptr;
    }

    // Optional because the session may only start once SetUp has found no reason to skip.
    std::optional<X11Session> session_;
};

TEST_F(X11HIDTest, TheVirtualDevicesAreListedAndLeftAloneWithOneLogLineEach)
{
    // The capture opens before the system exists, so a line logged while devices are first looked
    // at is counted too.
    ScopedLogCapture log;
    X11HIDSystem system(session_->display());
    auto client = system.createClient();
    ASSERT_TRUE(client);
    auto services = client->services();
    ASSERT_TRUE(services.has_value());
    auto mouse = serviceNamed(*client, "Xvfb mouse");
    auto keyboard = serviceNamed(*client, "Xvfb keyboard");
    ASSERT_TRUE(mouse && keyboard);
    EXPECT_TRUE(mouse->conformsTo(HIDUsages::mouse));
    EXPECT_TRUE(keyboard->conformsTo(HIDUsages::keyboard));
    // XTest's devices are no hardware.
    for (auto& service : *services)
        EXPECT_EQ(service->property(HIDPropertyKeys::product)->textValue()->find("XTEST"), std::string::npos);

    // One read, two refused writes and then a second listing all meet the same lack of
    // acceleration properties. The count below has to be 1 after all of them, so the line belongs
    // to the device and not to the call.
    EXPECT_FALSE(mouse->property(HIDPropertyKeys::pointerAcceleration).has_value());
    EXPECT_FALSE(mouse->setProperty(HIDPropertyKeys::pointerAcceleration, HIDPropertyValue::floating(-1.0)));
    EXPECT_FALSE(mouse->setProperty(HIDPropertyKeys::pointerAccelerationMultiplier, HIDPropertyValue::floating(2.0)));
    client->services();
    int lines = 0;
    // Each comparison gives true or false, which adds 1 or 0 to the count.
    for (const auto& record : log.records())
        lines += record.message.find("\"Xvfb mouse\" has no libinput acceleration properties") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // Natural scrolling is a separate lack with its own line: the acceleration line already logged
    // must not silence it, and a read followed by a write must not log it twice.
    EXPECT_FALSE(mouse->property(HIDPropertyKeys::naturalScrolling).has_value());
    EXPECT_FALSE(mouse->setProperty(HIDPropertyKeys::naturalScrolling, HIDPropertyValue::floating(1.0)));
    lines = 0;
    for (const auto& record : log.records())
        lines += record.message == "Pointer device \"Xvfb mouse\" has no libinput natural scrolling; its scroll "
                                   "direction is left as it is";
    EXPECT_EQ(lines, 1);
    // Another process's view of the same device has the same registry number.
    X11HIDSystem other(session_->display());
    EXPECT_EQ(serviceNamed(*other.createClient(), "Xvfb mouse")->registryEntryID(), mouse->registryEntryID());
}

// Xvfb's mouse given the properties a libinput device has, so that the
// mapping between them and the HID numbers shows on a real server.
TEST_F(X11HIDTest, LibinputAccelerationReadsAndWritesAsTheHIDNumbers)
{
    X11HIDSystem system(session_->display());
    auto client = system.createClient();
    auto mouse = serviceNamed(*client, "Xvfb mouse");
    ASSERT_TRUE(mouse);
    X11DeviceProperties properties(*session_->connection());
    // The low byte of the registry number is the X device id, which the raw property calls need.
    // The rest of the number has to be masked off first.
    const auto id = static_cast<xcb_input_device_id_t>(*mouse->registryEntryID() & 0xFF);
    // The two items are switches for the profiles. With {1, 0} the acceleration reads as 0.6875,
    // and writing -1.0 below turns them into {0, 1}, the flat profile.
    ASSERT_TRUE(properties.write(id, "libinput Accel Profile Enabled", {"INTEGER", 8, {1, 0}}));
    // Items travel as 32-bit integers, so a FLOAT property carries the bit pattern of the float
    // and not its rounded value.
    ASSERT_TRUE(properties.write(id, "libinput Accel Speed", {"FLOAT", 32, {X11DeviceProperties::floatBits(0.5f)}}));

    EXPECT_EQ(mouse->property(HIDPropertyKeys::pointerAcceleration), HIDPropertyValue::floating(0.6875));
    // The speeds tried here fit a multiplier of 4 to the power of the speed: 0.5 gives 2.0, 0.0
    // gives 1.0, and 4.0 is written as 1.0, the top of libinput's range of -1 to 1.
    EXPECT_EQ(mouse->property(HIDPropertyKeys::pointerAccelerationMultiplier), HIDPropertyValue::floating(2.0));
    EXPECT_FALSE(mouse->property(HIDPropertyKeys::trackpadAcceleration).has_value()) << "a mouse has no trackpad curve";

    ASSERT_TRUE(mouse->setProperty(HIDPropertyKeys::pointerAcceleration, HIDPropertyValue::floating(-1.0)));
    // Read from the server and not through the service, so a write that only changed remembered
    // state would fail here.
    EXPECT_EQ(properties.read(id, "libinput Accel Profile Enabled")->items, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(mouse->property(HIDPropertyKeys::pointerAcceleration), HIDPropertyValue::floating(-1.0));
    // By the same rule 1.3 needs a speed of about 0.19, which a 32-bit float can only come near.
    // It must still compare equal to 1.3 when read back.
    ASSERT_TRUE(mouse->setProperty(HIDPropertyKeys::pointerAccelerationMultiplier, HIDPropertyValue::floating(1.3)));
    EXPECT_EQ(mouse->property(HIDPropertyKeys::pointerAccelerationMultiplier), HIDPropertyValue::floating(1.3));
    ASSERT_TRUE(mouse->setProperty(HIDPropertyKeys::pointerAccelerationMultiplier, HIDPropertyValue::floating(4.0)));
    EXPECT_EQ(X11DeviceProperties::asFloat(properties.read(id, "libinput Accel Speed")->items[0]), 1.0f);
    // Someone else changes it: the device's own value is what reads.
    ASSERT_TRUE(properties.write(id, "libinput Accel Speed", {"FLOAT", 32, {X11DeviceProperties::floatBits(0.0f)}}));
    // The service last wrote 4.0. Speed 0.0 now stands for 1.0, so a remembered multiplier has to
    // give way once the device differs from it.
    EXPECT_EQ(mouse->property(HIDPropertyKeys::pointerAccelerationMultiplier), HIDPropertyValue::floating(1.0));
    ASSERT_TRUE(mouse->setProperty(HIDPropertyKeys::pointerAcceleration, HIDPropertyValue::floating(0.6875)));
    EXPECT_EQ(properties.read(id, "libinput Accel Profile Enabled")->items, (std::vector<std::uint32_t>{1, 0}));
    // A value of the wrong kind is refused, not taken as a number.
    EXPECT_FALSE(mouse->setProperty(HIDPropertyKeys::pointerAcceleration, HIDPropertyValue::text("flat")));
}

// Xvfb's mouse given libinput's natural scrolling as the driver makes it (8
// bits, one item), then its scroll distance and the tapping that makes it a
// touchpad.
TEST_F(X11HIDTest, LibinputScrollingReadsAndWritesAsTheHIDNumbers)
{
    X11HIDSystem system(session_->display());
    auto client = system.createClient();
    auto mouse = serviceNamed(*client, "Xvfb mouse");
    ASSERT_TRUE(mouse);
    X11DeviceProperties properties(*session_->connection());
    const auto id = static_cast<xcb_input_device_id_t>(*mouse->registryEntryID() & 0xFF);
    const std::string natural = "libinput Natural Scrolling Enabled";
    // The property must exist on the device before the service can read or write it; this raw
    // write creates it.
    ASSERT_TRUE(properties.write(id, natural, {"INTEGER", 8, {1}}));

    EXPECT_EQ(mouse->property(HIDPropertyKeys::naturalScrolling), HIDPropertyValue::floating(1.0));
    ASSERT_TRUE(mouse->setProperty(HIDPropertyKeys::naturalScrolling, HIDPropertyValue::floating(0.0)));
    // The write has to keep the type and format the driver uses as well as the value, since a
    // property's type and format are replaced along with its items.
    const auto written = properties.read(id, natural);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->type, "INTEGER");
    EXPECT_EQ(written->format, 8);
    EXPECT_EQ(written->items, std::vector<std::uint32_t>{0});
    EXPECT_EQ(mouse->property(HIDPropertyKeys::naturalScrolling), HIDPropertyValue::floating(0.0));
    ASSERT_TRUE(mouse->setProperty(HIDPropertyKeys::naturalScrolling, HIDPropertyValue::floating(1.0)));
    EXPECT_EQ(properties.read(id, natural)->items, std::vector<std::uint32_t>{1});

    // On a mouse the scroll distance is no scroll speed: the wheel does not
    // follow it.
    const std::string distance = "libinput Scrolling Pixel Distance";
    ASSERT_TRUE(properties.write(id, distance, {"CARDINAL", 32, {15}}));
    // The default is the yardstick for the multiplier, which is the default distance divided by
    // the current one. With both at 15 it reads as 1.0.
    ASSERT_TRUE(properties.write(id, distance + " Default", {"CARDINAL", 32, {15}}));
    EXPECT_FALSE(mouse->property(HIDPropertyKeys::scrollSpeedMultiplier).has_value());
    EXPECT_FALSE(mouse->setProperty(HIDPropertyKeys::scrollSpeedMultiplier, HIDPropertyValue::floating(1.5)));

    // The tapping property is what turns the same device into a touchpad. The service is looked up
    // again afterwards, and the scroll speed refused above is now offered.
    ASSERT_TRUE(properties.write(id, "libinput Tapping Enabled", {"INTEGER", 8, {1}}));
    auto pad = serviceNamed(*client, "Xvfb mouse");
    ASSERT_TRUE(pad && pad->conformsTo(HIDUsages::touchPad));
    EXPECT_EQ(pad->property(HIDPropertyKeys::scrollSpeedMultiplier), HIDPropertyValue::floating(1.0));
    ASSERT_TRUE(pad->setProperty(HIDPropertyKeys::scrollSpeedMultiplier, HIDPropertyValue::floating(1.5)));
    // 15 / 1.5 = 10, and below 15 / 0.5 = 30.
    EXPECT_EQ(properties.read(id, distance)->items, std::vector<std::uint32_t>{10}) << "faster is shorter";
    ASSERT_TRUE(pad->setProperty(HIDPropertyKeys::scrollSpeedMultiplier, HIDPropertyValue::floating(0.5)));
    EXPECT_EQ(properties.read(id, distance)->items, std::vector<std::uint32_t>{30});
    // Beyond the driver's 10 to 50: the nearest it takes, reading as written.
    ASSERT_TRUE(pad->setProperty(HIDPropertyKeys::scrollSpeedMultiplier, HIDPropertyValue::floating(4.0)));
    // 15 / 4.0 is 3.75, which is raised to 10. Worked back from the device, 10 would read as 1.5,
    // so reading 4.0 shows that the requested multiplier is kept beside the clamped distance. At
    // the other end 15 / 0.25 is 60, lowered to 50.
    EXPECT_EQ(properties.read(id, distance)->items, std::vector<std::uint32_t>{10});
    EXPECT_EQ(pad->property(HIDPropertyKeys::scrollSpeedMultiplier), HIDPropertyValue::floating(4.0));
    ASSERT_TRUE(pad->setProperty(HIDPropertyKeys::scrollSpeedMultiplier, HIDPropertyValue::floating(0.25)));
    EXPECT_EQ(properties.read(id, distance)->items, std::vector<std::uint32_t>{50});
    // Someone else changes it: the device's own value is what reads.
    ASSERT_TRUE(properties.write(id, distance, {"CARDINAL", 32, {20}}));
    // 15 / 20 = 0.75. The remembered 0.25 no longer applies, because the distance is not the one
    // it was written as.
    EXPECT_EQ(pad->property(HIDPropertyKeys::scrollSpeedMultiplier), HIDPropertyValue::floating(0.75));
    // Zero has no distance, as the default would be divided by it.
    EXPECT_FALSE(pad->setProperty(HIDPropertyKeys::scrollSpeedMultiplier, HIDPropertyValue::floating(0.0)));
}

// A new master pair brings XTest slaves of its own, which come and go as
// devices do.
TEST_F(X11HIDTest, DevicesThatComeAndGoAreNoticedOnThePortsQueue)
{
    X11HIDSystem system(session_->display());
    auto queue = std::make_shared<SerialQueueThread>("hid-test");
    auto port = system.createNotificationPort(queue);
    ASSERT_TRUE(port);
    // The notices run on the queue's thread while the test thread waits on these values, hence the
    // atomics.
    std::atomic<int> appeared{0};
    std::atomic<int> went{0};
    std::atomic<bool> onQueue{true};
    auto added = port->addDeviceNotification(HIDDeviceNotice::firstMatch, [&] {
        // Once false it stays false, so a single notice off the queue is enough to fail the check,
        // however many follow.
        onQueue = onQueue && queue->isCurrent();
        ++appeared;
    });
    auto removed = port->addDeviceNotification(HIDDeviceNotice::terminated, [&] { ++went; });
    ASSERT_TRUE(added.succeeded() && removed.succeeded());

    xcb_connection_t* c = session_->connection()->get();
    const std::string name = "Tervalin test";
    // The request is an 8-byte head followed by the name, padded with zeros to a multiple of 4.
    // The 13 characters here take 16 bytes, which makes 24 in all, and the head gives that length
    // as 6 units of 4 bytes.
    std::vector<std::uint8_t> change(8 + ((name.size() + 3) / 4) * 4, 0);
    xcb_input_add_master_t head{XCB_INPUT_HIERARCHY_CHANGE_TYPE_ADD_MASTER,
                                static_cast<std::uint16_t>(change.size() / 4),
                                static_cast<std::uint16_t>(name.size()), 1, 1};
    std::memcpy(change.data(), &head, sizeof head);
    std::memcpy(change.data() + sizeof head, name.data(), name.size());
    xcb_input_xi_change_hierarchy(c, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change.data()));
    // XCB buffers requests. Without the flush the server might not see the change while the test
    // waits for its effect.
    xcb_flush(c);
    // At least one and not exactly one, since a master pair brings more than one slave device.
    ASSERT_TRUE(eventually([&] { return appeared >= 1; }));
    EXPECT_TRUE(onQueue);

    xcb_input_device_id_t master = 0;
    // The server chooses the new master's id, so it has to be looked up by name before the pair
    // can be removed.
    auto reply = x11Reply(xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem > 0; xcb_input_xi_device_info_next(&it)) {
        // The name in the reply has no terminating zero; its length comes separately.
        const std::string deviceName(xcb_input_xi_device_info_name(it.data),
                                     static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
        // The server names the two halves of the pair after the request, with " pointer" and "
        // keyboard" added.
        if (deviceName == name + " pointer")
            master = it.data->deviceid;
    }
    ASSERT_NE(master, 0);
    // The length is again in units of 4 bytes: 3 for this 12-byte request. Slaves attached to the
    // pair are left floating, so the return devices stay 0.
    const xcb_input_remove_master_t remove{XCB_INPUT_HIERARCHY_CHANGE_TYPE_REMOVE_MASTER, 3, master,
                                           XCB_INPUT_CHANGE_MODE_FLOAT, 0, 0, 0};
    xcb_input_xi_change_hierarchy(c, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(&remove));
    xcb_flush(c);
    ASSERT_TRUE(eventually([&] { return went >= 1; }));

    // A port that is gone tells nobody: once a port made after it heard of
    // the next device, on the same queue, the gone one would have told of it
    // before.
    auto witness = system.createNotificationPort(queue);
    ASSERT_TRUE(witness);
    std::atomic<int> witnessed{0};
    auto seen = witness->addDeviceNotification(HIDDeviceNotice::firstMatch, [&] { ++witnessed; });
    ASSERT_TRUE(seen.succeeded());
    port.reset();
    // Taken after the port is gone, so notices it gave earlier are not held against it.
    const int before = appeared;
    // The same bytes serve again, as the first pair of that name has been removed.
    xcb_input_xi_change_hierarchy(c, 1, reinterpret_cast<const xcb_input_hierarchy_change_t*>(change.data()));
    xcb_flush(c);
    ASSERT_TRUE(eventually([&] { return witnessed >= 1; }));
    EXPECT_EQ(appeared, before);
}

} // namespace
} // namespace platform
