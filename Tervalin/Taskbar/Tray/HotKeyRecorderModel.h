// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/HotKeyCombo.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/KeyDownMonitors.h"

#include <functional>
#include <optional>
#include <string>

namespace tervalin::app {

// Records a keyboard shortcut from the keys the user presses in the
// application. While recording, a local key monitor takes every key press,
// so none reaches another control: Escape ends recording and keeps the
// shortcut; a key without modifiers other than F1 to F15 is ignored; a
// candidate that the owner's rule refuses shows the rule's message and
// recording goes on; any other is stored through the setter and ends it.
// Main thread only.
class HotKeyRecorderModel {
public:
    using Getter = std::function<std::optional<HotKeyCombo>()>;
    // None clears the shortcut.
    using Setter = std::function<void(const std::optional<HotKeyCombo>&)>;
    // A message when the candidate is refused.
    using Rejection = std::function<std::optional<std::string>(const HotKeyCombo&)>;

    struct State {
        std::optional<HotKeyCombo> hotKey;
        bool recording = false;
        std::optional<std::string> rejection;

        bool operator==(const State&) const = default;
    };

    HotKeyRecorderModel(Getter getter, Setter setter, Rejection reject, platform::KeyDownMonitors& monitors);
    // Whatever ends the recorder ends its monitor.
    ~HotKeyRecorderModel();
    HotKeyRecorderModel(const HotKeyRecorderModel&) = delete;
    HotKeyRecorderModel& operator=(const HotKeyRecorderModel&) = delete;

    platform::Published<State> state;

    // The main button: starts recording, or cancels it.
    void toggleRecording();
    void stopRecording();
    // The clear button: the setter hears none and no shortcut is shown.
    void clear();
    // Every press reaches here while recording, and is used up.
    bool handleKeyDown(const platform::KeyDownEvent& event);
    bool hasMonitor() const { return monitor_.isActive(); }

    // "Cancel" while recording, else "Set" without a shortcut and "Change"
    // with one.
    static std::string buttonTitle(const State& state);
    // While recording: the refusal, or "Press keys…".
    static std::string recordingText(const State& state);

private:
    void update(const std::function<void(State&)>& change);

    Getter getter_;
    Setter setter_;
    Rejection reject_;
    platform::KeyDownMonitors& monitors_;
    platform::Subscription monitor_;
};

// The clipboard shortcut's rule: Control with X, C or V is a Windows edit
// shortcut, Command with X or C the desktop's copy and cut; each only with
// that one modifier.
std::optional<std::string> clipboardShortcutRejection(const HotKeyCombo& candidate);

} // namespace tervalin::app
