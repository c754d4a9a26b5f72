#include "TervalinInputAgent/XPC/InputAgentServiceParts.h"

#include "TervalinInputAgent/EventSourceSupervisor.h"
#include "TervalinInputAgent/InputConfigRuntime.h"
#include "TervalinInputAgent/Pointer/HIDPointerController.h"

#include "Platform/Foundation/Bundle/InfoDictionary.h"
#include "VantrelIPC/ServiceNames.h"

#include <exception>
#include <utility>

namespace tervalin::input_agent {

namespace {

// The information dictionary of the agent's own bundle in the installation
// this process runs from; empty outside an installed bundle, or when the
// file cannot be read.
platform::InfoDictionary agentInfoDictionary(const InputAgentBackends& backends)
{
    const auto& environment = backends.ipcEnvironment;
    const auto program = environment.programs.find(vantrel::ipc::VantrelPeerIdentifier::inputAgent);
    if (!environment.bundleRoot || program == environment.programs.end())
        return {};
    // <bundle>/Contents/MacOS/<program>: the dictionary sits in Contents.
    const auto contents = (*environment.bundleRoot / program->second).parent_path().parent_path();
    try {
        return platform::InfoDictionary::parse(
            backends.fileManager->readFile(contents / platform::InfoDictionary::fileName));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

InputAgentServiceParts InputAgentServiceParts::of(std::shared_ptr<InputConfigRuntime> runtime,
                                                  std::shared_ptr<HIDPointerController> pointerController,
                                                  std::shared_ptr<EventSourceSupervisor> supervisor,
                                                  const InputAgentBackends& backends)
{
    const auto info = agentInfoDictionary(backends);
    return {
        .killSwitchEngaged = [runtime] { return runtime->snapshot().read()->killSwitchEngaged; },
        .applyConfig = [runtime](const vantrel::core::VantrelConfig& config) { runtime->applyConfig(config); },
        .setKillSwitchEngaged = [runtime](bool engaged) { return runtime->setKillSwitchEngaged(engaged); },
        .currentPointerDevices =
            [pointerController = std::move(pointerController)](DevicesCompletion completion) {
                pointerController->currentPointerDevices(std::move(completion));
            },
        .eventSourceStatus = [supervisor = std::move(supervisor)] { return *supervisor->status().read(); },
        .input = backends.input,
        .trust = backends.trust,
        .scheduler = backends.scheduler,
        .shortVersion = info.string(platform::InfoDictionaryKey::shortVersionString),
        .buildVersion = info.string(platform::InfoDictionaryKey::bundleVersion),
    };
}

} // namespace tervalin::input_agent
