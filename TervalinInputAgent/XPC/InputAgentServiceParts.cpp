// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/InputAgentServiceParts.h"

#include "TervalinInputAgent/EventSourceSupervisor.h"
#include "TervalinInputAgent/InputConfigRuntime.h"
#include "TervalinInputAgent/Pointer/HIDPointerController.h"

#include "VantrelCore/Input/HotKeyConflicts.h"

#include <utility>

namespace tervalin::input_agent {

// The runtime is copied into each callback that needs it, while the pointer controller, the
// supervisor and the chords watch each serve one callback and are moved there. The input, the
// trust and the scheduler are only referenced, and the focused window is a plain pointer, so what
// the backends refer to must outlive the returned parts.
InputAgentServiceParts InputAgentServiceParts::of(std::shared_ptr<InputConfigRuntime> runtime,
                                                  std::shared_ptr<HIDPointerController> pointerController,
                                                  std::shared_ptr<EventSourceSupervisor> supervisor,
                                                  const InputAgentBackends& backends,
                                                  std::shared_ptr<TakenChordsWatch> takenChords)
{
    return {
        .killSwitchEngaged = [runtime] { return runtime->snapshot().read()->killSwitchEngaged; },
        .applyConfig = [runtime](const vantrel::core::VantrelConfig& config) { runtime->applyConfig(config); },
        .setKillSwitchEngaged = [runtime](bool engaged) { return runtime->setKillSwitchEngaged(engaged); },
        .setWindowAgentAway = [runtime](bool away, std::function<void()> followed) {
            runtime->setWindowAgentAway(away, std::move(followed));
        },
        .windowAgentAway = [runtime] { return runtime->snapshot().read()->windowAgentAway; },
        .currentPointerDevices =
            [pointerController = std::move(pointerController)](DevicesCompletion completion) {
                pointerController->currentPointerDevices(std::move(completion));
            },
        .eventSourceStatus = [supervisor = std::move(supervisor)] { return *supervisor->status().read(); },
        .takenChords = [runtime, takenChords = std::move(takenChords)]() -> std::optional<TakenChordsWatch::Found> {
            // The watch is optional, and without one the answer is nothing rather than an empty
            // finding.
            if (takenChords == nullptr)
                return std::nullopt;
            // The snapshot is read at the time of the call, so the watch is asked about the
            // configuration then in force.
            return takenChords->found(*runtime->snapshot().read());
        },
        .hotKeyConflicts = [runtime]() -> std::optional<std::vector<std::string>> {
            // This always returns a list: an empty one says that there are no conflicts, while
            // nothing is left for parts that cannot report them.
            std::vector<std::string> texts;
            for (const auto& conflict : vantrel::core::hotKeyConflicts(*runtime->snapshot().read()))
                texts.push_back(conflict.description());
            return texts;
        },
        .focusedWindowClass = [focused = backends.focusedWindow]() -> std::optional<platform::WindowClassNames> {
            // The pointer is null when the backends have no such reader, as on the simulated
            // desktop, and the class is then unknown.
            return focused == nullptr ? std::nullopt : focused->focusedWindowClass();
        },
        .input = backends.input,
        .trust = backends.trust,
        .scheduler = backends.scheduler,
    };
}

} // namespace tervalin::input_agent
