// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerConfig.h"
#include "VantrelCore/Config/PointerDevices.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::input_settings {

// What the pointer panel edits: one known device, by its stable identifier,
// or the defaults of a device class. Two selections are equal only with the
// same case and the same payload, so the mouse defaults never equal a device.
class PointerSelection {
public:
    enum class Kind { device, defaults };

    static PointerSelection device(std::string stableID) { return {Kind::device, std::move(stableID), {}}; }
    static PointerSelection defaults(vantrel::core::DeviceClass deviceClass) { return {Kind::defaults, {}, deviceClass}; }

    Kind kind() const { return kind_; }
    // The device's identifier; empty for a class.
    const std::string& stableID() const { return stableID_; }
    // The class of a `defaults` selection; meaningless for a device.
    vantrel::core::DeviceClass deviceClass() const { return deviceClass_; }

    bool operator==(const PointerSelection& other) const;

private:
    PointerSelection(Kind kind, std::string stableID, vantrel::core::DeviceClass deviceClass)
        : kind_(kind), stableID_(std::move(stableID)), deviceClass_(deviceClass)
    {
    }

    Kind kind_;
    std::string stableID_;
    vantrel::core::DeviceClass deviceClass_;
};

// The selection resolved against the configuration: the selected device
// when it is still known, the class whose settings apply, and the texts
// that name what is being edited. A device that is no longer known falls
// back to the mouse texts and the mouse defaults.
struct ResolvedPointerSelection {
    std::optional<vantrel::core::PointerDeviceRecord> device;
    vantrel::core::DeviceClass deviceClass = vantrel::core::DeviceClass::mouse;
    std::string title;
    std::string detail;

    // "Editing All mice - default for every mouse."
    std::string caption() const;
    // The device's own entry or its class defaults; else the class defaults.
    const vantrel::core::PointerDeviceSettings& settings(const vantrel::core::PointerConfig& pointer) const;
};

// The known devices by display name in the file browser's order; devices
// with equal names keep their order.
std::vector<vantrel::core::PointerDeviceRecord> sortedPointerDevices(
    const std::vector<vantrel::core::PointerDeviceRecord>& devices);

ResolvedPointerSelection resolvePointerSelection(const vantrel::core::PointerConfig& pointer,
                                                 const PointerSelection& selection);

} // namespace tervalin::input_settings

template <>
struct std::hash<tervalin::input_settings::PointerSelection> {
    std::size_t operator()(const tervalin::input_settings::PointerSelection& selection) const noexcept;
};
