// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/HotKeys/SuppressedKeyUps.h"
#include "TervalinInputAgent/WindowAgentLine.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputEvent.h"
#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string_view>

namespace tervalin::input_agent {

// The modifier whose release ends a switcher session.
enum class SwitcherModifier { option, command };

// Option-Tab (and Command-Tab, when the user lets us take it from the system)
// as a window-switching session that the window agent shows and carries out.
// The first chord press shows the switcher, each further Tab (Shift: back)
// or arrow key steps it, Escape cancels it, and releasing the modifier that
// holds the session commits the selection. Every key the session uses is
// swallowed with its key-up; the modifier release itself passes on.
//
// With the desktop's style ("Overview", "App windows") the chords are not
// ours: they pass untouched to the desktop, whose window manager keeps its
// own Alt+Tab, and no session starts. Handing them on to some overview
// would take Alt+Tab away wherever the desktop has none to open. So do they
// while the window agent is away: nobody would show the switcher.
//
// A session that the gate ends (Windows mode off, the kill switch engaged,
// Alt-Tab switched off or given to the desktop, the window agent away) is
// cancelled on the window agent, so no switcher is left on screen waiting
// for a release that will never be reported.
//
// The state lives on the event-tap thread. Requests leave it at once: they
// go, in key order, from the controller's own serial queue over its own line
// to the window agent, and nothing waits for a reply.
class AltTabHotKeyController {
public:
    static constexpr std::string_view queueLabel = "com.caldremon.tervalin.input-agent.alt-tab";

    // The services must outlive the controller.
    AltTabHotKeyController(platform::Scheduler& scheduler, const WindowAgentLineFactory& windowAgentLines);
    AltTabHotKeyController(const AltTabHotKeyController&) = delete;
    AltTabHotKeyController& operator=(const AltTabHotKeyController&) = delete;

    // On the event-tap thread. True when the event is consumed. Looks at
    // key-downs, key-ups and flag changes.
    bool handle(platform::InputEventType type, const platform::InputEvent& event,
                const vantrel::core::EffectiveConfig& cfg);

    // The switcher chord: Tab with Option and without Command (Shift, Control
    // and Fn do not matter), or, when Command-Tab is captured, Tab with
    // Command.
    static std::optional<SwitcherModifier> switcherModifier(std::uint16_t keyCode,
                                                            vantrel::core::KeyboardModifiers modifiers,
                                                            const vantrel::core::EffectiveConfig& cfg);

    // Whether this stage may consume a key-down with these modifiers: while
    // Alt+Tab drives our own switcher, the switcher chord, and while a session is open (`sessionOpen`) the keys
    // that step or cancel it with a switcher modifier held. The chords the
    // event tap must hold back for it.
    static bool mayConsumeKeyDown(std::uint16_t keyCode, vantrel::core::KeyboardModifiers modifiers,
                                  const vantrel::core::EffectiveConfig& cfg, bool sessionOpen);

    // Told, on the event-tap thread, each time a session opens or ends,
    // before the key that did it is answered.
    void setSessionObserver(std::function<void(bool open)> observer);

private:
    bool keyDown(const platform::InputEvent& event, const vantrel::core::EffectiveConfig& cfg);
    // Ends a running session without a commit: the window agent hides its
    // switcher.
    void cancelSession();
    void setActive(bool active);
    void showAltTab(bool reverse);
    void commitAltTab();
    void cancelAltTab();

    const std::shared_ptr<platform::Queue> queue_;
    const WindowAgentLine windowAgent_;

    // Event-tap thread only.
    bool active_ = false;
    std::optional<SwitcherModifier> activeModifier_;
    SuppressedKeyUps suppressedKeyUps_;
    std::function<void(bool)> sessionObserver_;
};

} // namespace tervalin::input_agent
