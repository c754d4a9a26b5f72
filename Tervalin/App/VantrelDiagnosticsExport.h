// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelPermissions/PermissionSnapshot.h"

#include <string>
#include <string_view>

namespace tervalin::app {

// Everything a problem report needs about the application at one moment,
// written to a file the user chooses. Its eight keys are the field names,
// all required.
struct VantrelDiagnosticsExport {
    platform::WallTime generatedAt;
    std::string appVersion;
    std::string appBuild;
    std::string osVersion;
    std::string processArchitecture;
    vantrel::core::VantrelConfig config;
    vantrel::permissions::PermissionSnapshot permissions;
    std::string recentLogs;

    bool operator==(const VantrelDiagnosticsExport&) const = default;
};

// The record as the file holds it: every key present, the date in ISO 8601
// (UTC, whole seconds), the configuration and the snapshot in their own JSON
// forms.
platform::json::Value encode(const VantrelDiagnosticsExport& record);
// The file's text: pretty-printed, keys sorted at every level.
std::string encodeDiagnosticsFile(const VantrelDiagnosticsExport& record);
// Throws platform::json::ParseError or DecodeError (a missing key, a value of
// the wrong type), or the configuration's ConfigDecodeError.
VantrelDiagnosticsExport decodeDiagnosticsFile(std::string_view text);

// "yyyyMMdd-HHmmss" of `time` in the local time zone, in Western digits
// whatever the user's locale.
std::string diagnosticsTimestamp(platform::WallTime time);
// "TervalinDiagnostics-<timestamp>.json", the name the save panel proposes.
std::string diagnosticsFileName(platform::WallTime time);

} // namespace tervalin::app
