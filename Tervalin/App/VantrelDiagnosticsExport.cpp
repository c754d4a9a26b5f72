// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/VantrelDiagnosticsExport.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"

#include <cstdio>
#include <ctime>

namespace tervalin::app {

// Turns a diagnostics record into JSON text and back, and derives a file name from a time. Writing
// builds one JSON object and prints it; reading parses the text and asks for the same keys, so a
// key renamed on one side must be renamed on the other. The file name uses the time its caller
// passes, not the one in a record.
platform::json::Value encode(const VantrelDiagnosticsExport& record)
{
    return platform::json::Object{
        {"generatedAt", platform::iso8601UTC(record.generatedAt)},
        {"appVersion", record.appVersion},
        {"appBuild", record.appBuild},
        {"osVersion", record.osVersion},
        {"processArchitecture", record.processArchitecture},
        {"config", vantrel::core::encodeConfigValue(record.config)},
        {"permissions", vantrel::permissions::encode(record.permissions)},
        {"recentLogs", record.recentLogs},
    };
}

std::string encodeDiagnosticsFile(const VantrelDiagnosticsExport& record)
{
    return platform::json::write(encode(record), platform::json::WriteStyle::pretty);
}

VantrelDiagnosticsExport decodeDiagnosticsFile(std::string_view text)
{
    const platform::json::Value document = platform::json::parse(text);
    const platform::json::Reader root(document);
    // Called for its check that the top level is an object; the result is unused.
    root.object();
    const std::string generatedText = root.member("generatedAt").string();
    const auto generatedAt = platform::parseISO8601UTC(generatedText);
    if (!generatedAt)
        throw platform::json::DecodeError("generatedAt", "not an ISO 8601 date: " + generatedText);
    const platform::json::Reader configMember = root.member("config");
    configMember.object();
    // Filled by position, in the order the fields are declared: two of the four neighbouring
    // strings could be swapped without a compile error.
    return VantrelDiagnosticsExport{
        *generatedAt,
        root.member("appVersion").string(),
        root.member("appBuild").string(),
        root.member("osVersion").string(),
        root.member("processArchitecture").string(),
        vantrel::core::decodeConfigValue(configMember.value()),
        vantrel::permissions::decodePermissionSnapshot(root.member("permissions")),
        root.member("recentLogs").string(),
    };
}

std::string diagnosticsTimestamp(platform::WallTime time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 at 09:07:03 arrives as 124 and 2
    // and gives 20240305-090703.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string diagnosticsFileName(platform::WallTime time)
{
    return "TervalinDiagnostics-" + diagnosticsTimestamp(time) + ".json";
}

} // namespace tervalin::app
