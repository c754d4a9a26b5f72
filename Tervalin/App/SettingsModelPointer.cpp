// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer settings panel's operations: class defaults, single devices
// and the list of devices the system has seen.
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Input/PointerDeviceLists.h"

namespace tervalin::app {

using vantrel::core::DeviceClass;
using vantrel::core::PointerDeviceSettings;
using vantrel::core::PointerDeviceSignature;
using vantrel::core::ScrollDirection;
using vantrel::core::VantrelConfig;

namespace {

// Speed and sensitivity stay within what the agents apply. A value that is
// not a number is left to the configuration's normalisation.
double clampedMultiplier(double value)
{
    // Both comparisons are false for a NaN, which therefore reaches the last return unchanged. A
    // value equal to either bound comes back as that bound.
    if (value <= vantrel::core::pointerMultiplierBounds.minimum)
        return vantrel::core::pointerMultiplierBounds.minimum;
    if (value > vantrel::core::pointerMultiplierBounds.maximum)
        return vantrel::core::pointerMultiplierBounds.maximum;
    return value;
}

} // namespace

// Works on a copy of the whole configuration and hands it to updateConfig in one piece. The change
// runs before this returns, which is why the setters below may capture their arguments by
// reference.
void VantrelSettingsModel::updatePointerDefaults(DeviceClass deviceClass,
                                                 const std::function<void(PointerDeviceSettings&)>& change)
{
    VantrelConfig changed = config.get();
    change(changed.pointer.defaults[deviceClass]);
    updateConfig(std::move(changed));
}

// The counterpart of updatePointerDefaults for one device, keyed by its stableID; the class
// defaults themselves stay as they are.
void VantrelSettingsModel::updatePointerDevice(const PointerDeviceSignature& device,
                                               const std::function<void(PointerDeviceSettings&)>& change)
{
    VantrelConfig changed = config.get();
    // A device without settings of its own starts from its class defaults.
    PointerDeviceSettings settings = changed.pointer.settings(device);
    change(settings);
    // The entry holds the whole set, including values taken over from the class defaults and not
    // just the changed one, so from here on the device has settings of its own.
    changed.pointer.perDevice.insert_or_assign(device.stableID, settings);
    updateConfig(std::move(changed));
}

void VantrelSettingsModel::setDefaultScrollDirection(ScrollDirection direction, DeviceClass deviceClass)
{
    updatePointerDefaults(deviceClass, [&](PointerDeviceSettings& settings) { settings.scrollDirection = direction; });
}

void VantrelSettingsModel::setDefaultScrollSpeed(double speed, DeviceClass deviceClass)
{
    // Clamped before it is stored, so a number outside the bounds never reaches the configuration
    // by this way.
    updatePointerDefaults(deviceClass,
                          [&](PointerDeviceSettings& settings) { settings.scrollSpeed = clampedMultiplier(speed); });
}

void VantrelSettingsModel::setDefaultSteppedScrolling(bool stepped, DeviceClass deviceClass)
{
    updatePointerDefaults(deviceClass, [&](PointerDeviceSettings& settings) { settings.steppedScrolling = stepped; });
}

void VantrelSettingsModel::setDefaultFlatPointer(bool flat, DeviceClass deviceClass)
{
    updatePointerDefaults(deviceClass, [&](PointerDeviceSettings& settings) { settings.flatPointer = flat; });
}

// Sensitivity shares its bounds with the scroll speed, since both pass through clampedMultiplier.
void VantrelSettingsModel::setDefaultSensitivity(double sensitivity, DeviceClass deviceClass)
{
    updatePointerDefaults(deviceClass, [&](PointerDeviceSettings& settings) {
        settings.sensitivity = clampedMultiplier(sensitivity);
    });
}

// From here on the setters change a single device. The first change to a device without an entry
// creates one through updatePointerDevice.
void VantrelSettingsModel::setScrollDirection(ScrollDirection direction, const PointerDeviceSignature& device)
{
    updatePointerDevice(device, [&](PointerDeviceSettings& settings) { settings.scrollDirection = direction; });
}

void VantrelSettingsModel::setScrollSpeed(double speed, const PointerDeviceSignature& device)
{
    // The same clamp as for the class default, so a device cannot be given a speed its class could
    // not have.
    updatePointerDevice(device, [&](PointerDeviceSettings& settings) { settings.scrollSpeed = clampedMultiplier(speed); });
}

void VantrelSettingsModel::setSteppedScrolling(bool stepped, const PointerDeviceSignature& device)
{
    updatePointerDevice(device, [&](PointerDeviceSettings& settings) { settings.steppedScrolling = stepped; });
}

void VantrelSettingsModel::setFlatPointer(bool flat, const PointerDeviceSignature& device)
{
    updatePointerDevice(device, [&](PointerDeviceSettings& settings) { settings.flatPointer = flat; });
}

void VantrelSettingsModel::setSensitivity(double sensitivity, const PointerDeviceSignature& device)
{
    updatePointerDevice(device, [&](PointerDeviceSettings& settings) {
        settings.sensitivity = clampedMultiplier(sensitivity);
    });
}

// Brings the connected devices into the stored list of known ones and leaves the combining to
// pointerConfigMergingKnownDevices.
void VantrelSettingsModel::mergeKnownPointerDevices(const std::vector<vantrel::core::PointerDeviceRecord>& connected)
{
    VantrelConfig changed = config.get();
    vantrel::core::PointerConfig merged = vantrel::core::pointerConfigMergingKnownDevices(connected, changed.pointer);
    // Only the known devices are compared. When the same devices are reported again the lists are
    // equal, and the configuration is not written for nothing.
    if (merged.knownDevices == changed.pointer.knownDevices)
        return;
    // The merged section replaces the pointer section as a whole; it was built from that same
    // section.
    changed.pointer = std::move(merged);
    updateConfig(std::move(changed));
}

} // namespace tervalin::app
