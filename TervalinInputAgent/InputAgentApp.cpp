#include "TervalinInputAgent/InputAgentApp.h"

#include "TervalinInputAgent/InputEventHandler.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelIPC/ServiceNames.h"

#include <string>

namespace tervalin::input_agent {

using vantrel::core::DarwinNotificationObserver;
using vantrel::core::VantrelDarwinNotification;
using vantrel::core::VantrelLogger;

namespace {

void logRegistrationFailure(const DarwinNotificationObserver& observer)
{
    if (const auto& error = observer.registrationError())
        VantrelLogger::inputAgent().error("Could not observe " + observer.name() + ": " + *error);
}

} // namespace

std::shared_ptr<InputAgentApp> InputAgentApp::create(const InputAgentBackends& backends)
{
    return std::shared_ptr<InputAgentApp>(new InputAgentApp(backends));
}

InputAgentApp::InputAgentApp(const InputAgentBackends& backends) : backends_(backends) {}

// The tap goes first, so that no event reaches a handler whose runtime is
// being taken apart.
InputAgentApp::~InputAgentApp()
{
    if (supervisor_)
        supervisor_->setEventSource(nullptr);
    eventSource_.reset();
}

void InputAgentApp::start()
{
    auto& log = VantrelLogger::inputAgent();
    log.info("InputAgent launching");
    const auto mainQueue = backends_.scheduler.mainQueue();

    supervisor_ = EventSourceSupervisor::create(backends_.trust, backends_.scheduler);
    std::weak_ptr<EventSourceSupervisor> supervisor = supervisor_;
    accessibilityRequestObserver_.emplace(
        backends_.notify, std::string(VantrelDarwinNotification::inputAgentAccessibilityPermissionRequestedName),
        mainQueue, [supervisor] {
            if (auto alive = supervisor.lock())
                alive->handleAccessibilityRequest();
        });
    logRegistrationFailure(*accessibilityRequestObserver_);
    inputMonitoringRequestObserver_.emplace(
        backends_.notify, std::string(VantrelDarwinNotification::inputMonitoringPermissionRequestedName), mainQueue,
        [supervisor] {
            if (auto alive = supervisor.lock())
                alive->handleInputMonitoringRequest();
        });
    logRegistrationFailure(*inputMonitoringRequestObserver_);
    supervisor_->startInputMonitoringGrantPolling();

    auto store = std::make_shared<vantrel::core::FileConfigStore>(
        vantrel::core::AppGroupConfig::configURL(*backends_.fileManager), backends_.fileManager);
    configRuntime_ = InputConfigRuntime::create(std::move(store), backends_);

    // Connects on its first message; the window agent also learns the state
    // from the file and the notification, so a missing one changes nothing.
    auto windowAgent = std::make_shared<vantrel::ipc::AgentXPCClient>(
        std::string(vantrel::ipc::VantrelMachService::windowAgent), configRuntime_->pausePersistenceQueue(),
        backends_.ipcEnvironment);
    killSwitchPersistence_ = KillSwitchPersistence::create(
        configRuntime_, backends_.fileManager, backends_.notify,
        [windowAgent](bool engaged) { windowAgent->setRuntimeKillSwitchEngaged(engaged, [](bool) {}); });
    configRuntime_->setOnKillSwitchChanged(
        [persistence = std::weak_ptr<KillSwitchPersistence>(killSwitchPersistence_)](bool engaged) {
            if (auto alive = persistence.lock())
                alive->announce(engaged);
        });

    configRuntime_->startObservingFrontmostApplication();

    auto handler = std::make_shared<InputEventHandler>(configRuntime_, backends_.notify);
    eventSource_ = std::make_shared<EventTapSource>(
        backends_.input, backends_.scheduler,
        [handler](platform::InputEventType type, platform::InputEvent& event) { return handler->handle(type, event); });
    eventSource_->setStatusHandler([supervisor](const vantrel::core::EventSourceStatus& status) {
        if (auto alive = supervisor.lock())
            alive->publishEventSourceStatus(status);
    });
    supervisor_->setEventSource(eventSource_);

    if (backends_.trust.isAccessibilityTrusted()) {
        supervisor_->startEventSource();
    } else {
        log.info("Accessibility not granted — deferring event tap until requested or granted");
        supervisor_->startTrustPolling();
    }
}

} // namespace tervalin::input_agent
