// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/PointerDeviceLists.h"

#include <algorithm>

namespace vantrel::core {

namespace {

// Connected records come first, so they win over stored ones of the same
// stableID.
std::vector<PointerDeviceRecord> merged(std::vector<PointerDeviceRecord> connected,
                                        const std::vector<PointerDeviceRecord>& known)
{
    connected.insert(connected.end(), known.begin(), known.end());
    // Duplicates are removed before sorting because a record's position is what marks it as
    // connected; sorting first could let a stored record win.
    std::vector<PointerDeviceRecord> devices = uniquePointerDevices(connected);
    std::sort(devices.begin(), devices.end(), knownDeviceOrderBefore);
    return devices;
}

} // namespace

PointerConfig pointerConfigMergingKnownDevices(const std::vector<PointerDeviceRecord>& connected,
                                               PointerConfig config)
{
    // The section was passed by value, so the caller's own stays as it was until it takes the
    // returned one.
    config.knownDevices = merged(connected, config.knownDevices);
    return config;
}

std::vector<PointerDeviceRecord> resolvedPointerDevices(const PointerDeviceProviding& provider,
                                                        const PointerConfig& config)
{
    // The merged list is only returned; the section's known devices are not updated.
    return merged(provider.currentPointerDevices(), config.knownDevices);
}

} // namespace vantrel::core
