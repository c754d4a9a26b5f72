// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/InputSettings/PointerSettingsWrites.h"

#include <gtest/gtest.h>

namespace tervalin::input_settings {
namespace {

using app::testing::AppWorld;
using vantrel::core::DeviceClass;
using vantrel::core::PointerConfig;
using vantrel::core::PointerDeviceRecord;
using vantrel::core::PointerDeviceSettings;
using vantrel::core::ScrollDirection;

// Tests that the pointer settings writes change the right part of the model's config. A test
// resolves a selection against the current config with target(), passes the result to a write
// function along with the model, and reads the outcome back through pointer(). Depending on the
// resolved target, the change lands in the defaults of a class or in the device's own entry in
// perDevice. The fixture registers a mouse and a trackpad first, because an id the config does not
// know resolves to the mouse defaults.
class PointerSettingsWritesTest : public ::testing::Test {
protected:
    PointerSettingsWritesTest()
    {
        model = world.makeModel();
        // This is a copy, so the edits below take effect in the model only with updateConfig().
        auto config = model->config.get();
        PointerDeviceRecord mouse;
        mouse.signature.stableID = "usb:1:2";
        mouse.displayName = "Office Mouse";
        PointerDeviceRecord pad;
        pad.signature.stableID = "i2c:pad";
        pad.signature.deviceClass = DeviceClass::trackpad;
        pad.displayName = "Touchpad";
        config.pointer.knownDevices = {mouse, pad};
        model->updateConfig(config);
    }

    ResolvedPointerSelection target(const PointerSelection& selection) const
    {
        return resolvePointerSelection(model->config.get().pointer, selection);
    }
    const PointerConfig& pointer() const { return model->config.get().pointer; }

    AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model;
};

TEST_F(PointerSettingsWritesTest, AClassSelectionChangesOnlyThatClassesDefaults)
{
    const auto trackpads = target(PointerSelection::defaults(DeviceClass::trackpad));
    // Taken as a copy: a reference would follow the config, and the comparison after the writes
    // would prove nothing.
    const PointerDeviceSettings mouseBefore = pointer().defaults.mouse;
    writeScrollDirection(*model, trackpads, ScrollDirection::windows);
    writeScrollSpeedLevel(*model, trackpads, 8);
    writeSteppedScrolling(*model, trackpads, true);
    writeFlatPointer(*model, trackpads, true);
    writeSensitivityLevel(*model, trackpads, 1);

    const PointerDeviceSettings& changed = pointer().defaults.trackpad;
    EXPECT_EQ(changed.scrollDirection, ScrollDirection::windows);
    // Level 8 is 0.25 + 7 x 0.41667 = 3.1667.
    EXPECT_NEAR(changed.scrollSpeed, 3.1667, 0.00005);
    EXPECT_TRUE(changed.steppedScrolling);
    EXPECT_TRUE(changed.flatPointer);
    EXPECT_EQ(changed.sensitivity, 0.25);
    EXPECT_EQ(pointer().defaults.mouse, mouseBefore);
    EXPECT_TRUE(pointer().perDevice.empty());
}

TEST_F(PointerSettingsWritesTest, ADevicesFirstChangeCreatesItsEntryFromItsClassDefaultsKeepingTheRest)
{
    auto config = model->config.get();
    // These two values mark the class defaults, so the new entry can be seen to start from the
    // config's current defaults.
    config.pointer.defaults.trackpad.horizontalScrollReversed = true;
    config.pointer.defaults.trackpad.scrollSpeed = 2.0;
    model->updateConfig(config);

    writeSteppedScrolling(*model, target(PointerSelection::device("i2c:pad")), true);
    ASSERT_TRUE(pointer().perDevice.contains("i2c:pad"));
    PointerDeviceSettings expected = pointer().defaults.trackpad;
    expected.steppedScrolling = true;
    EXPECT_EQ(pointer().perDevice.at("i2c:pad"), expected);
    EXPECT_FALSE(pointer().defaults.trackpad.steppedScrolling) << "the class defaults stay";

    // Later changes change the entry, not the defaults.
    writeScrollSpeedLevel(*model, target(PointerSelection::device("i2c:pad")), 4);
    EXPECT_EQ(pointer().perDevice.at("i2c:pad").scrollSpeed, 1.5);
    EXPECT_TRUE(pointer().perDevice.at("i2c:pad").horizontalScrollReversed);
    EXPECT_EQ(pointer().defaults.trackpad.scrollSpeed, 2.0);
}

TEST_F(PointerSettingsWritesTest, AStaleDeviceSelectionWritesToTheMouseDefaults)
{
    writeSensitivityLevel(*model, target(PointerSelection::device("unplugged")), 10);
    EXPECT_EQ(pointer().defaults.mouse.sensitivity, 4.0);
    // The unknown id must not leave an entry of its own behind.
    EXPECT_TRUE(pointer().perDevice.empty());
}

} // namespace
} // namespace tervalin::input_settings
