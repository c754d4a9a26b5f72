// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/InputAgentXPCService.h"

#include "TervalinInputAgent/XPC/RuntimeStatusText.h"

#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/ServiceNames.h"

#include <exception>
#include <string>
#include <utility>

#include <unistd.h>

namespace tervalin::input_agent {

using vantrel::core::VantrelLogger;

namespace {

// Answers the application's calls by passing each one to the functions and references gathered in
// parts_ and giving the outcome to the reply callback. Most calls reply before they return; the
// pointer-device and window-agent calls move the reply into a completion, so it runs whenever the
// runtime calls that completion. Encoding and decoding errors are caught and logged here and
// become an empty or NO reply, so the caller still gets an answer.
std::optional<std::string> encodeDevices(const std::vector<vantrel::core::PointerDeviceRecord>& devices)
{
    try {
        platform::json::Array array;
        array.reserve(devices.size());
        for (const auto& device : devices)
            array.push_back(vantrel::core::encode(device));
        return platform::json::write(platform::json::Value(std::move(array)), platform::json::WriteStyle::compact);
    } catch (const std::exception& error) {
        VantrelLogger::inputAgent().error(std::string("Could not encode the pointer devices: ") + error.what());
        return std::nullopt;
    }
}

} // namespace

// paste_ and startedAt_ read from parts_, not from the parameter, which has been moved from by
// then. This relies on parts_ being declared first in the class, since members are initialised in
// declaration order.
InputAgentXPCService::InputAgentXPCService(InputAgentServiceParts parts)
    : parts_(std::move(parts))
    , paste_(parts_.input, parts_.focusedWindowClass)
    , startedAt_(parts_.scheduler.uptime())
{
}

vantrel::ipc::VantrelAgentHealth InputAgentXPCService::health() const
{
    // The function is optional; without it, or when it returns nothing, both chord fields stay
    // empty. It is called once, so that names and age come from the same look.
    const auto taken = parts_.takenChords ? parts_.takenChords() : std::nullopt;
    return {
        .agentID = std::string(agentID),
        .protocolVersion = vantrel::ipc::VantrelAgentProtocolVersion::current,
        .appVersion = parts_.version.shortVersion,
        .build = parts_.version.build,
        .processID = static_cast<std::int32_t>(::getpid()),
        .uptimeSeconds = platform::toSeconds(parts_.scheduler.uptime() - startedAt_),
        // The schema this build holds every configuration in, whatever the
        // file on disk says.
        .configSchemaVersion = vantrel::core::vantrelCurrentSchemaVersion,
        .runtimeKillSwitchEngaged = parts_.killSwitchEngaged(),
        .runtimeStatus = runtimeStatusText(parts_.eventSourceStatus()),
        .inputMonitoringPermission = parts_.trust.preflightListenEventAccess(),
        .accessibilityPermission = parts_.trust.isAccessibilityTrusted(),
        .screenRecordingPermission = std::nullopt,
        .takenChords = taken ? std::optional(taken->names) : std::nullopt,
        .takenChordsAgeSeconds = taken ? std::optional(platform::toSeconds(taken->age)) : std::nullopt,
        .hotKeyConflicts = parts_.hotKeyConflicts ? parts_.hotKeyConflicts() : std::nullopt,
        .keyboardHeld = parts_.input.holdsKeyboardTooLong(),
        .windowAgentAway = parts_.windowAgentAway(),
    };
}

void InputAgentXPCService::ping(vantrel::ipc::TextReply reply) { reply(std::string(pingText)); }

void InputAgentXPCService::healthData(vantrel::ipc::DataReply reply)
{
    // Stays empty when building or encoding the record throws, and the empty value is then the
    // reply.
    std::optional<vantrel::ipc::Data> data;
    try {
        data = vantrel::ipc::encodeAgentHealthData(health());
    } catch (const std::exception& error) {
        VantrelLogger::inputAgent().error(std::string("Could not encode the health record: ") + error.what());
    }
    // Outside the try block, so an exception thrown by the reply itself is not logged as an
    // encoding error.
    reply(std::move(data));
}

void InputAgentXPCService::applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    vantrel::core::VantrelConfig config;
    try {
        config = vantrel::core::decodeConfig(data);
    } catch (const std::exception& error) {
        VantrelLogger::inputAgent().error(std::string("Could not apply the configuration the application sent: ") + error.what());
        reply(false);
        return;
    }
    // Reached only with a completely decoded configuration; a payload that fails to decode has
    // already been answered with NO.
    parts_.applyConfig(config);
    reply(true);
}

void InputAgentXPCService::setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply)
{
    reply(parts_.setKillSwitchEngaged(engaged));
}

void InputAgentXPCService::setWindowAgentAway(bool away, vantrel::ipc::BoolReply reply)
{
    // The completion owns the reply, because this method may return before the change is made. YES
    // follows in both directions, for away and for back.
    parts_.setWindowAgentAway(away, [reply = std::move(reply)] { reply(true); });
}

void InputAgentXPCService::currentPointerDevicesData(vantrel::ipc::DataReply reply)
{
    // An encoding failure sends an empty reply, while having no devices sends an encoded empty
    // array, so the two stay distinct.
    parts_.currentPointerDevices([reply = std::move(reply)](std::vector<vantrel::core::PointerDeviceRecord> devices) {
        reply(encodeDevices(devices));
    });
}

void InputAgentXPCService::hideTaskbarPreview(vantrel::ipc::BoolReply reply) { reply(true); }

void InputAgentXPCService::synthesizePaste(vantrel::ipc::BoolReply reply) { reply(paste_.post()); }

} // namespace tervalin::input_agent
