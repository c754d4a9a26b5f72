// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InputAgentApp.h"

#include "TervalinInputAgent/InputEventHandler.h"
#include "TervalinInputAgent/InterceptedKeys.h"
#include "TervalinInputAgent/XPC/InputAgentListener.h"
#include "TervalinInputAgent/XPC/InputAgentServiceParts.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"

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
// being taken apart. Its threads are ended before it is let go of: the
// switcher's and the configuration's handlers look it up while they run, and
// the last of them to let go would end it on its own thread, which cannot
// wait for itself (the program ended with std::terminate), while the rest
// is taken apart under it.
InputAgentApp::~InputAgentApp()
{
    if (supervisor_)
        supervisor_->setEventSource(nullptr);
    if (eventSource_)
        eventSource_->shutDown();
    eventSource_.reset();
}

void InputAgentApp::stop()
{
    xpcListener_.reset();
    if (supervisor_)
        supervisor_->setEventSource(nullptr);
    if (eventSource_)
        eventSource_->shutDown();
    eventSource_.reset();
}

void InputAgentApp::start()
{
    VantrelLogger::inputAgent().info("InputAgent launching");
    supervisor_ = EventSourceSupervisor::create(backends_.trust, backends_.scheduler);
    observePermissionRequests();
    supervisor_->startInputMonitoringGrantPolling();

    startConfiguration();
    announceKillSwitchChanges();
    pointerController_->start();
    serveCommands();

    configRuntime_->startObservingFrontmostApplication();
    startEventTap();
}

void InputAgentApp::observePermissionRequests()
{
    const auto mainQueue = backends_.scheduler.mainQueue();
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
}

// The runtime's initial load runs on its own queue from here on; the pointer
// controller starts from whatever has been published so far and follows
// every later snapshot, and so do the keys the event tap holds back and the
// look at who else holds them. The event source is made here, started only
// once Accessibility allows it.
void InputAgentApp::startConfiguration()
{
    // Found afresh at each load: the application may move an earlier
    // version's folder while this agent runs.
    auto store = std::make_shared<vantrel::core::FileConfigStore>(
        vantrel::core::AppGroupConfig::makeStore(backends_.fileManager));
    configRuntime_ = InputConfigRuntime::create(std::move(store), backends_);
    pointerController_ = HIDPointerController::create(
        configRuntime_->snapshot().load(),
        {backends_.scheduler, backends_.hid, backends_.wakeNotices, backends_.displays, backends_.fileManager});
    makeEventSource();
    if (backends_.chordProbe != nullptr)
        takenChords_ = TakenChordsWatch::create(*backends_.chordProbe, backends_.scheduler);
    configRuntime_->setOnSnapshotChanged([pointer = std::weak_ptr<HIDPointerController>(pointerController_),
                                          source = std::weak_ptr<EventTapSource>(eventSource_),
                                          keys = interceptedKeys_,
                                          taken = std::weak_ptr<TakenChordsWatch>(takenChords_)](
                                             const vantrel::core::EffectiveConfig& cfg) {
        if (auto alive = pointer.lock())
            alive->update(cfg);
        keys->update(cfg);
        if (auto alive = source.lock())
            alive->refreshInterceptedKeys();
        if (auto alive = taken.lock())
            alive->follow(cfg);
    });
}

void InputAgentApp::makeEventSource()
{
    auto handler = std::make_shared<InputEventHandler>(configRuntime_, backends_);
    interceptedKeys_->update(*configRuntime_->snapshot().read());
    eventSource_ = std::make_shared<EventTapSource>(
        backends_.input, backends_.scheduler,
        [handler](platform::InputEventType type, platform::InputEvent& event) { return handler->handle(type, event); },
        [keys = interceptedKeys_] { return keys->current(); });
    // The keys that step or cancel a switcher session are held back only
    // while one is open, each chord held back costing every key press; they
    // are grabbed before the key that opened it is answered.
    handler->setSwitcherObserver(
        [keys = interceptedKeys_, source = std::weak_ptr<EventTapSource>(eventSource_)](bool open) {
            if (!keys->setSwitcherOpen(open))
                return;
            if (auto alive = source.lock())
                alive->refreshInterceptedKeys();
        });
}

// Every change goes to runtime-pause.json, the runtime-pause notification and
// the window agent, in that order, on the pause-persistence queue.
void InputAgentApp::announceKillSwitchChanges()
{
    // Connects on its first message; the window agent also learns the state
    // from the file and the notification, so a missing one changes nothing.
    auto windowAgent = backends_.windowAgentLines(configRuntime_->pausePersistenceQueue());
    killSwitchPersistence_ = KillSwitchPersistence::create(
        configRuntime_, backends_.fileManager, backends_.notify,
        [windowAgent](bool engaged) { windowAgent()->setRuntimeKillSwitchEngaged(engaged, ignoreReply); });
    configRuntime_->setOnKillSwitchChanged(
        [persistence = std::weak_ptr<KillSwitchPersistence>(killSwitchPersistence_)](bool engaged) {
            if (auto alive = persistence.lock())
                alive->announce(engaged);
        });
}

// From here the application can call the agent; nobody else can.
void InputAgentApp::serveCommands()
{
    xpcService_ = std::make_shared<InputAgentXPCService>(
        InputAgentServiceParts::of(configRuntime_, pointerController_, supervisor_, backends_, takenChords_));
    xpcListener_ = makeInputAgentListener(xpcService_, backends_.ipcEnvironment);
    xpcListener_->resume();
}

// No event is tapped before Accessibility is granted.
void InputAgentApp::startEventTap()
{
    std::weak_ptr<EventSourceSupervisor> supervisor = supervisor_;
    eventSource_->setStatusHandler([supervisor](const vantrel::core::EventSourceStatus& status) {
        if (auto alive = supervisor.lock())
            alive->publishEventSourceStatus(status);
    });
    supervisor_->setEventSource(eventSource_);

    if (backends_.trust.isAccessibilityTrusted()) {
        supervisor_->startEventSource();
    } else {
        VantrelLogger::inputAgent().info("The display lacks XInput 2.2 or XTest — keyboard watch deferred until it offers both");
        supervisor_->startTrustPolling();
    }
}

} // namespace tervalin::input_agent
