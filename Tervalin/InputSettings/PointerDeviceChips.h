// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PointerSelection.h"

#include <string>
#include <vector>

namespace tervalin::input_settings {

// The tint of a chip's icon: the brand accent for a mouse, the secondary
// colour for trackpads and the class chips.
enum class ChipAccent { brandAccent, secondary };

// One chip of the device grid.
struct PointerDeviceChip {
    PointerSelection selection;
    std::string title;
    std::string subtitle;
    std::string symbolName;
    ChipAccent accent = ChipAccent::secondary;

    bool operator==(const PointerDeviceChip&) const = default;
};

// "Usb mouse", "Bluetooth trackpad"; without a transport "Mouse" for a
// mouse and "Internal" for a trackpad.
std::string pointerDeviceSubtitle(const vantrel::core::PointerDeviceRecord& device);

// The grid in order: the mice, "All mice", the trackpads, "All trackpads".
std::vector<PointerDeviceChip> pointerDeviceChips(const vantrel::core::PointerConfig& pointer);

} // namespace tervalin::input_settings
