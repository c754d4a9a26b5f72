// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PointerSelection.h"

#include "VantrelCore/Config/NaturalOrder.h"

#include <algorithm>

namespace tervalin::input_settings {

using vantrel::core::DeviceClass;
using vantrel::core::PointerDeviceRecord;

bool PointerSelection::operator==(const PointerSelection& other) const
{
    if (kind_ != other.kind_)
        return false;
    return kind_ == Kind::device ? stableID_ == other.stableID_ : deviceClass_ == other.deviceClass_;
}

std::string ResolvedPointerSelection::caption() const { return "Editing " + title + " - " + detail + "."; }

const vantrel::core::PointerDeviceSettings& ResolvedPointerSelection::settings(
    const vantrel::core::PointerConfig& pointer) const
{
    if (device)
        return pointer.settings(device->signature);
    return pointer.defaults[deviceClass];
}

std::vector<PointerDeviceRecord> sortedPointerDevices(const std::vector<PointerDeviceRecord>& devices)
{
    std::vector<PointerDeviceRecord> sorted = devices;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PointerDeviceRecord& lhs, const PointerDeviceRecord& rhs) {
        return vantrel::core::naturalCompare(lhs.displayName, rhs.displayName) < 0;
    });
    return sorted;
}

ResolvedPointerSelection resolvePointerSelection(const vantrel::core::PointerConfig& pointer,
                                                 const PointerSelection& selection)
{
    ResolvedPointerSelection resolved;
    if (selection.kind() == PointerSelection::Kind::device) {
        const std::vector<PointerDeviceRecord> sorted = sortedPointerDevices(pointer.knownDevices);
        const auto found = std::find_if(sorted.begin(), sorted.end(), [&](const PointerDeviceRecord& device) {
            return device.signature.stableID == selection.stableID();
        });
        if (found != sorted.end())
            resolved.device = *found;
    }
    if (resolved.device) {
        resolved.deviceClass = resolved.device->signature.deviceClass;
        resolved.title = resolved.device->displayName;
        resolved.detail = "each device keeps its own settings";
        return resolved;
    }
    resolved.deviceClass = selection.kind() == PointerSelection::Kind::defaults ? selection.deviceClass()
                                                                               : DeviceClass::mouse;
    const bool trackpad = resolved.deviceClass == DeviceClass::trackpad;
    resolved.title = trackpad ? "All trackpads" : "All mice";
    resolved.detail = trackpad ? "default for every trackpad" : "default for every mouse";
    return resolved;
}

} // namespace tervalin::input_settings

std::size_t std::hash<tervalin::input_settings::PointerSelection>::operator()(
    const tervalin::input_settings::PointerSelection& selection) const noexcept
{
    using tervalin::input_settings::PointerSelection;
    const bool device = selection.kind() == PointerSelection::Kind::device;
    const std::size_t payload = device ? std::hash<std::string>{}(selection.stableID())
                                       : std::hash<int>{}(static_cast<int>(selection.deviceClass()));
    return (device ? 0u : 1u) * 0x9e3779b97f4a7c15ULL ^ payload;
}
