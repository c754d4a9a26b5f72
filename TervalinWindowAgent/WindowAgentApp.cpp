// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/WindowAgentApp.h"

#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/XPC/WindowAgentListener.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <string>

namespace tervalin::window_agent {

using vantrel::core::DarwinNotificationObserver;
using vantrel::core::VantrelDarwinNotification;
using vantrel::core::VantrelLogger;

// Starts the agent, answers permission requests and begins its shutdown. create() puts the object
// in a shared pointer, which start() relies on: its callbacks refer back through weak_from_this(),
// and that is empty until such an owner exists. start() registers the observers first, then builds
// the controller, configuration, service and listener in the order they depend on one another.
// stop() closes what brings in new calls before it ends the queues those calls feed.
std::shared_ptr<WindowAgentApp> WindowAgentApp::create(const WindowAgentBackends& backends)
{
    // Plain new, because std::make_shared could not reach the private constructor.
    return std::shared_ptr<WindowAgentApp>(new WindowAgentApp(backends));
}

WindowAgentApp::WindowAgentApp(const WindowAgentBackends& backends) : backends_(backends) {}

void WindowAgentApp::start()
{
    VantrelLogger::windowAgent().info("WindowAgent launching");
    observePermissionRequests();
    // The first list of capturable windows is slow on some desktops; asked
    // for now, whatever comes of it, it is warm when a panel needs it.
    backends_.capture.shareableContent([](std::optional<platform::ShareableContent>) {});
    serveCommands();
}

bool WindowAgentApp::stop(platform::Duration limit)
{
    // One deadline covers both waits, so the limit bounds them together: of 5 seconds, a reload
    // that takes 2 leaves the Accessibility queue 3. left() is worked out anew for each wait and
    // can be zero or negative once the time is used up.
    const auto deadline = backends_.scheduler.uptime() + limit;
    const auto left = [&] { return deadline - backends_.scheduler.uptime(); };
    xpcListener_.reset();
    accessibilityRequestObserver_.reset();
    screenRecordingRequestObserver_.reset();
    bool ended = true;
    // Null when start() never ran or threw before making it. The call stands to the left of && so
    // that it runs whatever `ended` holds.
    if (configuration_)
        ended = configuration_->stopReloading(left()) && ended;
    if (controller_ && !controller_->accessibilityQueue()->shutDown(left())) {
        VantrelLogger::windowAgent().error("WindowAgent ends while an Accessibility call still runs");
        ended = false;
    }
    return ended;
}

void WindowAgentApp::observePermissionRequests()
{
    const auto mainQueue = backends_.scheduler.mainQueue();
    const auto weak = weak_from_this();
    // This object owns the observer, so a strong reference in the callback would form a cycle;
    // whileAlive locks the weak one just for each call.
    accessibilityRequestObserver_.emplace(
        backends_.notify, std::string(VantrelDarwinNotification::windowAgentAccessibilityPermissionRequestedName),
        mainQueue, whileAlive(weak, [](WindowAgentApp& self) {
            VantrelLogger::windowAgent().info("Check of XInput 2.2 and XTest requested");
            self.handleAccessibilityRequest();
        }));
    screenRecordingRequestObserver_.emplace(
        backends_.notify, std::string(VantrelDarwinNotification::screenRecordingPermissionRequestedName), mainQueue,
        whileAlive(weak, [](WindowAgentApp& self) {
            VantrelLogger::windowAgent().info("Check of screen capture requested");
            self.handleScreenRecordingRequest();
        }));
    // A failed registration is logged and start() goes on, so the agent still runs but does not
    // hear that request.
    for (const auto* observer : {&*accessibilityRequestObserver_, &*screenRecordingRequestObserver_}) {
        if (const auto& error = observer->registrationError())
            VantrelLogger::windowAgent().error("Could not observe " + observer->name() + ": " + *error);
    }
}

void WindowAgentApp::handleAccessibilityRequest()
{
    if (didPromptAccessibility_ || backends_.trust.isAccessibilityTrusted())
        return;
    // Set before the call, so a request handled while the prompt call is still running would
    // return early.
    didPromptAccessibility_ = true;
    backends_.trust.promptForAccessibilityTrust();
}

// No check first: the first request of a process always reaches the
// desktop, granted or not.
void WindowAgentApp::handleScreenRecordingRequest()
{
    if (didPromptScreenRecording_)
        return;
    didPromptScreenRecording_ = true;
    // The answer is only logged: a refusal leaves the flag set, and later requests in this process
    // return early.
    const bool granted = backends_.permissions.requestScreenCaptureAccess();
    VantrelLogger::windowAgent().info(granted ? "Screen capture: the display can be read"
                                              : "Screen capture: the display cannot be read");
}

// From here the application and the input agent can call the agent; nobody
// else can.
void WindowAgentApp::serveCommands()
{
    controller_ = WindowAgentController::create(backends_);
    // Both found afresh at each use: the application may move an earlier
    // version's folder while this agent runs.
    configuration_ = WindowAgentConfiguration::create(
        controller_,
        std::make_shared<vantrel::core::FileConfigStore>(
            vantrel::core::AppGroupConfig::makeStore(backends_.fileManager)),
        vantrel::core::AppGroupConfig::makeRuntimePauseStore(backends_.fileManager));
    xpcService_ = std::make_shared<WindowAgentXPCService>(controller_, configuration_);
    xpcListener_ = makeWindowAgentListener(xpcService_, backends_.ipcEnvironment);
    xpcListener_->resume();
}

} // namespace tervalin::window_agent
