#include "VantrelIPC/VantrelAgentHealth.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <limits>

namespace vantrel::ipc {

namespace {

template <typename T>
void putOptional(platform::json::Object& object, const char* key, const std::optional<T>& value)
{
    if (value)
        object.emplace(key, platform::json::Value(*value));
}

} // namespace

platform::json::Value encode(const VantrelAgentHealth& health)
{
    platform::json::Object object;
    object.emplace("agentID", health.agentID);
    object.emplace("protocolVersion", health.protocolVersion);
    object.emplace("appVersion", health.appVersion);
    object.emplace("build", health.build);
    object.emplace("processID", health.processID);
    object.emplace("uptimeSeconds", health.uptimeSeconds);
    object.emplace("configSchemaVersion", health.configSchemaVersion);
    putOptional(object, "runtimeKillSwitchEngaged", health.runtimeKillSwitchEngaged);
    putOptional(object, "runtimeStatus", health.runtimeStatus);
    putOptional(object, "inputMonitoringPermission", health.inputMonitoringPermission);
    putOptional(object, "accessibilityPermission", health.accessibilityPermission);
    putOptional(object, "screenRecordingPermission", health.screenRecordingPermission);
    return platform::json::Value(std::move(object));
}

VantrelAgentHealth decodeAgentHealth(const platform::json::Reader& reader)
{
    reader.object(); // anything but an object fails here, with its path
    VantrelAgentHealth health;
    health.agentID = reader.member("agentID").string();
    health.protocolVersion = reader.member("protocolVersion").integer();
    health.appVersion = reader.member("appVersion").string();
    health.build = reader.member("build").string();
    health.processID = static_cast<std::int32_t>(reader.member("processID").integer(
        std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    health.uptimeSeconds = reader.member("uptimeSeconds").number();
    health.configSchemaVersion = reader.member("configSchemaVersion").integer();
    health.runtimeKillSwitchEngaged = reader.member("runtimeKillSwitchEngaged").optionalBoolean();
    health.runtimeStatus = reader.member("runtimeStatus").optionalString();
    health.inputMonitoringPermission = reader.member("inputMonitoringPermission").optionalBoolean();
    health.accessibilityPermission = reader.member("accessibilityPermission").optionalBoolean();
    health.screenRecordingPermission = reader.member("screenRecordingPermission").optionalBoolean();
    return health;
}

std::string encodeAgentHealthData(const VantrelAgentHealth& health)
{
    return platform::json::write(encode(health), platform::json::WriteStyle::compact);
}

std::optional<VantrelAgentHealth> decodeAgentHealthData(std::string_view data)
{
    try {
        const auto document = platform::json::parse(data);
        return decodeAgentHealth(platform::json::Reader(document));
    } catch (const platform::json::ParseError&) {
        return std::nullopt;
    } catch (const platform::json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace vantrel::ipc
