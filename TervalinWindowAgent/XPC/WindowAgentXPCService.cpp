#include "TervalinWindowAgent/XPC/WindowAgentXPCService.h"

#include "Platform/Foundation/Bundle/InfoDictionary.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/ServiceNames.h"

#include <exception>
#include <string>
#include <utility>

#include <unistd.h>

namespace tervalin::window_agent {

using vantrel::core::VantrelLogger;

namespace {

platform::InfoDictionary agentInfo(const WindowAgentBackends& backends)
{
    return backends.ipcEnvironment.infoDictionary(vantrel::ipc::VantrelPeerIdentifier::windowAgent,
                                                  *backends.fileManager);
}

} // namespace

WindowAgentXPCService::WindowAgentXPCService(std::shared_ptr<WindowAgentController> controller,
                                             std::shared_ptr<WindowAgentConfiguration> configuration)
    : controller_(std::move(controller))
    , configuration_(std::move(configuration))
    , shortVersion_(agentInfo(controller_->backends()).string(platform::InfoDictionaryKey::shortVersionString))
    , buildVersion_(agentInfo(controller_->backends()).string(platform::InfoDictionaryKey::bundleVersion))
    , startedAt_(controller_->backends().scheduler.uptime())
{
}

vantrel::ipc::VantrelAgentHealth WindowAgentXPCService::makeHealthRecord() const
{
    const auto& backends = controller_->backends();
    return {
        .agentID = std::string(agentID),
        .protocolVersion = vantrel::ipc::VantrelAgentProtocolVersion::current,
        .appVersion = shortVersion_.value_or("unknown"),
        .build = buildVersion_.value_or("unknown"),
        .processID = static_cast<std::int32_t>(::getpid()),
        .uptimeSeconds = platform::toSeconds(backends.scheduler.uptime() - startedAt_),
        .configSchemaVersion = configuration_->latestConfig().schemaVersion,
        .runtimeKillSwitchEngaged = std::nullopt,
        .runtimeStatus = std::string(readyStatus),
        .inputMonitoringPermission = std::nullopt,
        .accessibilityPermission = backends.trust.isAccessibilityTrusted(),
        .screenRecordingPermission = backends.permissions.preflightScreenCaptureAccess(),
    };
}

void WindowAgentXPCService::ping(vantrel::ipc::TextReply reply) { reply(std::string(pingText)); }

void WindowAgentXPCService::healthData(vantrel::ipc::DataReply reply)
{
    controller_->runOnMain([this, self = shared_from_this(), reply = std::move(reply)] {
        std::optional<vantrel::ipc::Data> data;
        try {
            data = vantrel::ipc::encodeAgentHealthData(makeHealthRecord());
        } catch (const std::exception&) {
        }
        reply(std::move(data));
    });
}

void WindowAgentXPCService::applyConfigData(vantrel::ipc::Data data, vantrel::ipc::BoolReply reply)
{
    vantrel::core::VantrelConfig config;
    try {
        config = vantrel::core::decodeConfig(data);
    } catch (const std::exception& error) {
        VantrelLogger::windowAgent().error(std::string("WindowAgent config decode failed: ") + error.what());
        reply(false);
        return;
    }
    VantrelLogger::windowAgent().info("WindowAgent accepted config snapshot");
    controller_->runOnMain([configuration = configuration_, config = std::move(config)]() mutable {
        configuration->adoptPushedConfig(std::move(config));
    });
    reply(true);
}

void WindowAgentXPCService::setRuntimeKillSwitchEngaged(bool engaged, vantrel::ipc::BoolReply reply)
{
    controller_->runOnMain([configuration = configuration_, engaged] { configuration->setKillSwitch(engaged); });
    reply(true);
}

void WindowAgentXPCService::currentPointerDevicesData(vantrel::ipc::DataReply reply) { reply(std::nullopt); }

// There is no preview panel to hide yet; the answer comes from the main
// thread, where hiding one will happen.
void WindowAgentXPCService::hideTaskbarPreview(vantrel::ipc::BoolReply reply)
{
    controller_->runOnMain([reply = std::move(reply)] { reply(true); });
}

void WindowAgentXPCService::synthesizePaste(vantrel::ipc::BoolReply reply) { reply(false); }

} // namespace tervalin::window_agent
