// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/AltTabHotKeyController.h"

#include "Platform/Input/InputEventFlags.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventAccess.h"

#include <string>

namespace tervalin::input_agent {

using platform::InputEvent;
using platform::InputEventFlags;
using platform::InputEventType;
using vantrel::core::EffectiveConfig;
using vantrel::core::KeyboardModifiers;
using vantrel::core::KeyCode;

namespace {

std::uint64_t flagOf(SwitcherModifier modifier)
{
    return modifier == SwitcherModifier::option ? InputEventFlags::alternate : InputEventFlags::command;
}

} // namespace

// The line is made with the queue, so queue_ has to be initialised first. Members are initialised
// in the order of their declaration, which must therefore keep queue_ ahead of windowAgent_.
AltTabHotKeyController::AltTabHotKeyController(platform::Scheduler& scheduler,
                                               const WindowAgentLineFactory& windowAgentLines)
    : queue_(scheduler.makeSerialQueue(std::string(queueLabel))), windowAgent_(windowAgentLines(queue_))
{
}

std::optional<SwitcherModifier> AltTabHotKeyController::switcherModifier(std::uint16_t keyCode,
                                                                        KeyboardModifiers modifiers,
                                                                        const EffectiveConfig& cfg)
{
    if (keyCode != KeyCode::tab)
        return std::nullopt;
    // With both modifiers down, Option does not win: Option-Command-Tab counts as a Command chord
    // when Command-Tab is captured and as no chord otherwise.
    if (modifiers.contains(KeyboardModifiers::option()) && !modifiers.contains(KeyboardModifiers::command()))
        return SwitcherModifier::option;
    if (cfg.altTab.captureCmdTab && modifiers.contains(KeyboardModifiers::command()))
        return SwitcherModifier::command;
    return std::nullopt;
}

// Answers from its arguments alone, without the controller's state, so the caller has to say
// whether a session is open. The gate is the same as in handle, and the two must change together.
bool AltTabHotKeyController::mayConsumeKeyDown(std::uint16_t keyCode, KeyboardModifiers modifiers,
                                               const EffectiveConfig& cfg, bool sessionOpen)
{
    if (!cfg.allowsWindowAgentKeys() || !cfg.altTab.drivesOwnSwitcher())
        return false;
    if (switcherModifier(keyCode, modifiers, cfg))
        return true;
    if (!sessionOpen)
        return false;
    // This is looser than the chord test: Option counts here even with Command down, since the
    // session is already open and only its stepping keys are in question.
    const bool sessionHeld = modifiers.contains(KeyboardModifiers::option())
        || (cfg.altTab.captureCmdTab && modifiers.contains(KeyboardModifiers::command()));
    switch (keyCode) {
    case KeyCode::escape:
    case KeyCode::leftArrow:
    case KeyCode::upArrow:
    case KeyCode::rightArrow:
    case KeyCode::downArrow: return sessionHeld;
    default: return false;
    }
}

bool AltTabHotKeyController::handle(InputEventType type, const InputEvent& event, const EffectiveConfig& cfg)
{
    // Checked for every event, so a session ends at the first event after the gate closes,
    // whatever that event is.
    const bool open = cfg.allowsWindowAgentKeys() && cfg.altTab.drivesOwnSwitcher();
    if (!open)
        cancelSession();
    // Owed key-ups are swallowed even after the gate closed: the key-down
    // never reached the application, so neither may its key-up.
    if (type == InputEventType::keyUp)
        return suppressedKeyUps_.consume(SuppressedKeyUps::keyCodeOf(event));
    if (!open)
        return false;

    switch (type) {
    case InputEventType::flagsChanged:
        // Only the modifier of the latest chord matters. A change of Shift during an Option
        // session leaves the Option flag set and commits nothing.
        if (active_ && activeModifier_ && (event.flags() & flagOf(*activeModifier_)) == 0) {
            setActive(false);
            activeModifier_.reset();
            commitAltTab();
        }
        return false;
    case InputEventType::keyDown: return keyDown(event, cfg);
    default: return false;
    }
}

bool AltTabHotKeyController::keyDown(const InputEvent& event, const EffectiveConfig& cfg)
{
    // The snapshot serves the matching. The code kept for the owed key-up comes from keyCodeOf,
    // the same function that handle uses when the key-up arrives, so the two agree.
    const auto snapshot = vantrel::core::keyboardEventSnapshot(event, vantrel::core::KeyboardEventPhase::keyDown);
    const std::int64_t keyCode = SuppressedKeyUps::keyCodeOf(event);

    // The chord is tested before active_, because the same keys open a session and step an open
    // one.
    if (const auto modifier = switcherModifier(snapshot.keyCode, snapshot.modifiers, cfg)) {
        suppressedKeyUps_.suppress(keyCode);
        setActive(true);
        // The latest chord takes over the session. If Command is captured and joins an Option
        // session for the next Tab, releasing Option no longer commits; releasing Command does.
        activeModifier_ = modifier;
        showAltTab(snapshot.modifiers.contains(KeyboardModifiers::shift()));
        return true;
    }
    if (!active_)
        return false;

    switch (snapshot.keyCode) {
    // The session is closed here, so the modifier release that follows finds nothing to commit.
    case KeyCode::escape:
        setActive(false);
        activeModifier_.reset();
        suppressedKeyUps_.suppress(keyCode);
        cancelAltTab();
        return true;
    case KeyCode::leftArrow:
    case KeyCode::upArrow:
        suppressedKeyUps_.suppress(keyCode);
        showAltTab(true);
        return true;
    case KeyCode::rightArrow:
    case KeyCode::downArrow:
        suppressedKeyUps_.suppress(keyCode);
        showAltTab(false);
        return true;
    default:
        // Any other key goes to the application; the session stays open.
        return false;
    }
}

void AltTabHotKeyController::setSessionObserver(std::function<void(bool open)> observer)
{
    sessionObserver_ = std::move(observer);
}

// Setting the state it already has does nothing, so the observer hears of a session once, however
// many Tabs step it.
void AltTabHotKeyController::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    if (sessionObserver_)
        sessionObserver_(active);
}

// Runs for every event while the gate is closed. Remembering the earlier state before clearing it
// keeps this to one cancel request per session.
void AltTabHotKeyController::cancelSession()
{
    const bool wasActive = active_;
    setActive(false);
    activeModifier_.reset();
    if (wasActive)
        cancelAltTab();
}

void AltTabHotKeyController::showAltTab(bool reverse)
{
    // The block holds its own copy of the line rather than the controller, and the line is called
    // only once the block runs on the queue.
    queue_->async([windowAgent = windowAgent_, reverse] { windowAgent()->showAltTab(reverse, ignoreReply); });
}

void AltTabHotKeyController::commitAltTab()
{
    queue_->async([windowAgent = windowAgent_] { windowAgent()->commitAltTab(ignoreReply); });
}

void AltTabHotKeyController::cancelAltTab()
{
    queue_->async([windowAgent = windowAgent_] { windowAgent()->cancelAltTab(ignoreReply); });
}

} // namespace tervalin::input_agent
