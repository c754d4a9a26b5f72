// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PointerDeviceChips.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tervalin::input_settings {

using vantrel::core::DeviceClass;
using vantrel::core::PointerDeviceRecord;

namespace {

// Builds the chips of the device grid from the pointer configuration. pointerDeviceChips() sorts
// the known devices once, then goes through the mice and the trackpads in turn, adding a chip for
// each device of that class and then the chip for the class defaults. With no known devices the
// grid still has its two class chips. Subtitles come from the device's transport, recased by
// capitalized().
constexpr const char* mouseSymbol = "computermouse";
constexpr const char* trackpadSymbol = "rectangle.and.hand.point.up.left";

// Every word's first letter upper case and the rest lower case, in any
// script: "USB" becomes "Usb", "bluetooth low energy" "Bluetooth Low Energy".
std::string capitalized(const std::string& text)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // The null iterator makes ICU find the words itself. The root locale keeps the result
    // independent of the user's language; Turkish rules, for instance, would treat the letter i
    // differently.
    unicode.toTitle(nullptr, icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

} // namespace

std::string pointerDeviceSubtitle(const PointerDeviceRecord& device)
{
    const bool trackpad = device.signature.deviceClass == DeviceClass::trackpad;
    const std::optional<std::string>& transport = device.signature.transport;
    // An empty transport counts as none; otherwise the subtitle would be " mouse" with a leading
    // space.
    if (!transport || transport->empty())
        return trackpad ? "Internal" : "Mouse";
    return capitalized(*transport) + (trackpad ? " trackpad" : " mouse");
}

std::vector<PointerDeviceChip> pointerDeviceChips(const vantrel::core::PointerConfig& pointer)
{
    const std::vector<PointerDeviceRecord> sorted = sortedPointerDevices(pointer.knownDevices);
    std::vector<PointerDeviceChip> chips;
    // Room for every device plus the two class chips: three devices reserve five places.
    chips.reserve(sorted.size() + 2);
    for (const DeviceClass deviceClass : {DeviceClass::mouse, DeviceClass::trackpad}) {
        const bool trackpad = deviceClass == DeviceClass::trackpad;
        for (const PointerDeviceRecord& device : sorted) {
            // Skipping instead of sorting again keeps the order of sortedPointerDevices() within
            // each class.
            if (device.signature.deviceClass != deviceClass)
                continue;
            chips.push_back({PointerSelection::device(device.signature.stableID), device.displayName,
                             pointerDeviceSubtitle(device), trackpad ? trackpadSymbol : mouseSymbol,
                             trackpad ? ChipAccent::secondary : ChipAccent::brandAccent});
        }
        chips.push_back({PointerSelection::defaults(deviceClass), trackpad ? "All trackpads" : "All mice",
                         trackpad ? "Default" : "Default for mice", trackpad ? trackpadSymbol : mouseSymbol,
                         ChipAccent::secondary});
    }
    return chips;
}

} // namespace tervalin::input_settings
