// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/Finder/FinderKeyBypass.h"
#include "TervalinInputAgent/Finder/FinderPathClickController.h"
#include "TervalinInputAgent/HotKeys/AltTabHotKeyController.h"
#include "TervalinInputAgent/HotKeys/ClipboardHotKeyController.h"
#include "TervalinInputAgent/HotKeys/DockClickController.h"
#include "TervalinInputAgent/HotKeys/LauncherHotKeyController.h"
#include "TervalinInputAgent/HotKeys/MediaKeyOSDController.h"
#include "TervalinInputAgent/HotKeys/ScreenshotHotKeyController.h"
#include "TervalinInputAgent/HotKeys/SecureAttentionController.h"
#include "TervalinInputAgent/HotKeys/SnapHotKeyController.h"
#include "TervalinInputAgent/InputAgentBackends.h"
#include "TervalinInputAgent/InputConfigRuntime.h"

#include "Platform/Input/InputEvent.h"
#include "VantrelCore/Input/FinderMouseSelectionSession.h"
#include "VantrelCore/Input/KeyboardRemapSession.h"

#include <memory>

namespace tervalin::input_agent {

// The one handler of the agent's event tap: decides the fate of every tapped
// event, on the tap thread, one event at a time. It runs the event through a
// fixed chain of stages; a stage lets the event go on or ends it, and the
// first stage that ends it decides. What leaves is the event given (possibly
// rewritten in place) or nothing, which swallows it; the handler never makes
// an event. Synthetic events are posted elsewhere and come back through the
// tap like typed keys.
//
// The chain, in order:
//   1. the kill-switch chord (key down): engages the kill switch and passes
//      the chord at once, so that no later stage sees it;
//   2. the secure-attention chord, 3. the screenshot hot keys, 4. the
//      launcher trigger, 5. the clipboard hot key: each may swallow;
//   6. the media keys: only watched;
//   7. Alt-Tab, 8. the snap hot keys: each may swallow;
//   9. the Dock click, 10. the Finder title click: only watched;
//   11. the rewriting by type: left-button events through the Finder
//      selection session, keys through the keyboard remap session (unless
//      Finder's text field needs them as they are), scrolling through the
//      scroll transform; every other type passes.
// Every stage sees every type and acts on its own.
//
// Every stage reads the configuration snapshot afresh, so a change published
// while an event is in the chain takes effect from the next stage on. The
// handler has no gate of its own: each stage checks Windows mode and the kill
// switch itself. Ordinary typing takes no lock, allocates nothing and touches
// no file, and nothing waits for another process except the Finder key
// bypass's bounded Accessibility query: what a hot key or a click sets off
// leaves the tap thread as a notification or as work on a stage's own queue.
class InputEventHandler {
public:
    // Makes the stages, in the chain's order, on the given services, which
    // must outlive the handler.
    InputEventHandler(std::shared_ptr<InputConfigRuntime> runtime, const InputAgentBackends& backends);
    InputEventHandler(const InputEventHandler&) = delete;
    InputEventHandler& operator=(const InputEventHandler&) = delete;

    platform::InputEvent* handle(platform::InputEventType type, platform::InputEvent& event);
    // Told when a switcher session opens or ends (AltTabHotKeyController).
    void setSwitcherObserver(std::function<void(bool open)> observer);

private:
    bool killSwitchChord(platform::InputEventType type, const platform::InputEvent& event);
    // True when a stage consumed the event.
    bool hotKeys(platform::InputEventType type, const platform::InputEvent& event);
    platform::InputEvent* rewrite(platform::InputEventType type, platform::InputEvent& event);

    const std::shared_ptr<InputConfigRuntime> runtime_;
    vantrel::core::KeyboardRemapSession keyboardRemap_;
    SecureAttentionController secureAttention_;
    ScreenshotHotKeyController screenshot_;
    LauncherHotKeyController launcher_;
    ClipboardHotKeyController clipboard_;
    MediaKeyOSDController mediaKeys_;
    AltTabHotKeyController altTab_;
    SnapHotKeyController snap_;
    const std::shared_ptr<DockClickController> dockClick_;
    const std::shared_ptr<FinderPathClickController> finderPathClick_;
    vantrel::core::FinderMouseSelectionSession finderMouseSelection_;
    FinderKeyBypass finderKeyBypass_;
};

} // namespace tervalin::input_agent
