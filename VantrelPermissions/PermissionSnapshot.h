// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelPermissions/PermissionGrantStatus.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

namespace vantrel::permissions {

// The state of the three permissions at one moment. Every field must be
// given: there is no default state that could be mistaken for a real answer.
struct PermissionSnapshot {
    PermissionSnapshot(PermissionGrantStatus accessibilityStatus, PermissionGrantStatus inputMonitoringStatus,
                       PermissionGrantStatus screenRecordingStatus)
        : accessibility(accessibilityStatus)
        , inputMonitoring(inputMonitoringStatus)
        , screenRecording(screenRecordingStatus)
    {
    }

    PermissionGrantStatus accessibility;
    PermissionGrantStatus inputMonitoring;
    PermissionGrantStatus screenRecording;

    // The input agent can work with Accessibility alone; Input Monitoring
    // only widens what it sees.
    bool allInputAgentPermissionsGranted() const { return accessibility == PermissionGrantStatus::granted; }
    bool allWindowAgentPermissionsGranted() const
    {
        return accessibility == PermissionGrantStatus::granted && screenRecording == PermissionGrantStatus::granted;
    }

    bool operator==(const PermissionSnapshot&) const = default;
};

// {"accessibility": "...", "inputMonitoring": "...", "screenRecording": "..."}.
platform::json::Value encode(const PermissionSnapshot& snapshot);
// Needs all three keys, each "granted" or "missing"; anything else throws
// platform::json::DecodeError naming the key. Other keys are ignored.
PermissionSnapshot decodePermissionSnapshot(const platform::json::Reader& reader);

} // namespace vantrel::permissions
