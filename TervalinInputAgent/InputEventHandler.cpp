// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InputEventHandler.h"

#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Input/ScrollTransform.h"

#include <string>
#include <vector>

namespace tervalin::input_agent {

using platform::InputEvent;
using platform::InputEventType;
using namespace vantrel::core;

namespace {

// The lookup keeps a reference to the workspace, which must outlive it. It returns a list because
// several processes can share one bundle identifier; the list is empty when none runs.
FinderPathClickController::RunningApplicationsLookup runningApplicationsOf(platform::Workspace& workspace)
{
    return [&workspace](std::string_view bundleIdentifier) {
        std::vector<platform::RunningApplication> matching;
        for (auto& application : workspace.runningApplications()) {
            if (application.bundleIdentifier == bundleIdentifier)
                matching.push_back(std::move(application));
        }
        return matching;
    };
}

} // namespace

InputEventHandler::InputEventHandler(std::shared_ptr<InputConfigRuntime> runtime, const InputAgentBackends& backends)
    : runtime_(std::move(runtime)), keyboardRemap_(KeyboardRemapSession::defaultTrackedKeyCodes),
      secureAttention_(backends.notify), screenshot_(backends.notify), launcher_(backends.notify),
      clipboard_(backends.notify), mediaKeys_(backends.notify),
      altTab_(backends.scheduler, backends.windowAgentLines),
      snap_(backends.scheduler, backends.windowAgentLines),
      dockClick_(DockClickController::create(backends.scheduler, backends.windowAgentLines, backends.workspace,
                                             backends.accessibility, backends.windowServer)),
      finderPathClick_(FinderPathClickController::create(backends.scheduler, runningApplicationsOf(backends.workspace),
                                                         backends.accessibility, backends.input)),
      finderKeyBypass_(backends.scheduler, backends.workspace, backends.accessibility)
{
}

// Each stage gets the snapshot as it is when the stage runs.
InputEvent* InputEventHandler::handle(InputEventType type, InputEvent& event)
{
    // Tested before all other stages, so no hot key can take the chord first. The event itself is
    // passed on unchanged.
    if (killSwitchChord(type, event))
        return &event;
    // Null tells the caller that a hot key took the event; the click and rewrite stages then never
    // see it. An engaged switch does not end the chain here: the stages learn of it from the
    // snapshot.
    if (hotKeys(type, event))
        return nullptr;
    // The two click controllers only get to see the event; whatever they do, it goes on to
    // rewrite().
    dockClick_->handle(type, event, *runtime_->snapshot().read());
    finderPathClick_->handle(type, event, *runtime_->snapshot().read());
    return rewrite(type, event);
}

bool InputEventHandler::killSwitchChord(InputEventType type, const InputEvent& event)
{
    if (type != InputEventType::keyDown)
        return false;
    {
        // The inner block ends this read before engageKillSwitch() replaces the snapshot being
        // read.
        const auto cfg = runtime_->snapshot().read();
        if (!matchesKillSwitch(event, *cfg))
            return false;
    }
    runtime_->engageKillSwitch();
    return true;
}

bool InputEventHandler::hotKeys(InputEventType type, const InputEvent& event)
{
    const auto& snapshot = runtime_->snapshot();
    // The order is the precedence: the first to return true ends the chain, and those after it do
    // not see the event.
    if (secureAttention_.handle(type, event, *snapshot.read()))
        return true;
    if (screenshot_.handle(type, event, *snapshot.read()))
        return true;
    if (launcher_.handle(type, event, *snapshot.read()))
        return true;
    if (clipboard_.handle(type, event, *snapshot.read()))
        return true;
    // Its result does not stop the chain, so the same event still reaches the window chords and
    // rewrite().
    mediaKeys_.handle(type, event, *snapshot.read());
    if (altTab_.handle(type, event, *snapshot.read()))
        return true;
    return snap_.handle(type, event, *snapshot.read());
}

void InputEventHandler::setSwitcherObserver(std::function<void(bool open)> observer)
{
    altTab_.setSessionObserver(std::move(observer));
}

InputEvent* InputEventHandler::rewrite(InputEventType type, InputEvent& event)
{
    switch (type) {
    // Press, drag and release take the same path, so one gesture is handled by one object
    // throughout.
    case InputEventType::leftMouseDown:
    case InputEventType::leftMouseUp:
    case InputEventType::leftMouseDragged:
        return &finderMouseSelection_.remap(event, *runtime_->snapshot().read());
    case InputEventType::keyDown:
    case InputEventType::keyUp: {
        // One read serves both questions, so a configuration change cannot fall between the bypass
        // and the remap.
        const auto cfg = runtime_->snapshot().read();
        // The bypass wins: an event it accepts leaves unchanged and keyboardRemap_, which holds
        // the remapping session, never sees it.
        if (finderKeyBypass_.accepts(event, *cfg))
            return &event;
        return &keyboardRemap_.remap(event, *cfg);
    }
    case InputEventType::scrollWheel:
        return &transformScroll(event, *runtime_->snapshot().read());
    // Other types leave unchanged, though the earlier stages have already had them.
    default:
        return &event;
    }
}

} // namespace tervalin::input_agent
