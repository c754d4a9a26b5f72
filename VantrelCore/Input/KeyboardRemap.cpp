// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyboardRemap.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardChordKeys.h"
#include "VantrelCore/Input/KeyboardEventAccess.h"
#include "VantrelCore/Input/KeyboardRemapProfile.h"

#include <optional>

namespace vantrel::core {

namespace {

// Decides which key and modifiers an application receives for a key event. The event form takes a
// snapshot, passes it through the snapshot form and writes back only a changed result. The
// snapshot form tries its rules in a fixed order: the gates that leave a key alone, Finder's own
// keys, then the frontmost application's profile, whose mode selects the smart chords or the
// Control and Command swap. The first rule that answers ends the search. Nothing is remembered
// between calls, so matching a key-up to its key-down is the work of KeyboardRemapSession.
constexpr KeyboardModifiers none{0};
constexpr KeyboardModifiers shift = KeyboardModifiers::shift();
constexpr KeyboardModifiers control = KeyboardModifiers::control();
constexpr KeyboardModifiers option = KeyboardModifiers::option();
constexpr KeyboardModifiers command = KeyboardModifiers::command();
constexpr KeyboardModifiers function = KeyboardModifiers::function();

constexpr KeyboardModifiers without(KeyboardModifiers modifiers, KeyboardModifiers removed)
{
    modifiers.remove(removed);
    return modifiers;
}

// Command is added even when Control was not held. Home and End depend on that: a plain Home has
// to become Command+Left Arrow.
constexpr KeyboardModifiers controlToCommand(KeyboardModifiers modifiers)
{
    return without(modifiers, control) | command;
}

// False while no frontmost application is known, so no rule tied to an application applies then.
bool isFrontmost(const EffectiveConfig& cfg, std::string_view bundleID)
{
    return cfg.frontmostBundleID && *cfg.frontmostBundleID == bundleID;
}

// Finder's own keys. Return and F2 with a modifier, and Forward Delete with
// anything but shift, are left to the general rules.
std::optional<RemappedKey> remapFinderKey(std::uint16_t keyCode, KeyboardModifiers modifiers, const FinderConfig& finder)
{
    if (finder.f2RenameEnterOpen && modifiers == none) {
        if (keyCode == KeyCode::returnKey)
            return RemappedKey{KeyCode::o, command};
        // The Return produced here is delivered as it is and not run through the rules again, so
        // it does not turn into Command+O.
        if (keyCode == KeyCode::f2)
            return RemappedKey{KeyCode::returnKey, none};
    }
    if (finder.deleteToTrash && keyCode == KeyCode::forwardDelete) {
        // The key sits on the fn layer of compact keyboards, so fn may or
        // may not be down; it is never passed on.
        const KeyboardModifiers held = without(modifiers, function);
        if (held == shift)
            return RemappedKey{KeyCode::deleteKey, option | command};
        if (held == none)
            return RemappedKey{KeyCode::deleteKey, command};
        return std::nullopt;
    }
    if (finder.addressBar && keyCode == KeyCode::l && modifiers == control)
        return RemappedKey{KeyCode::g, shift | command};
    return std::nullopt;
}

// Both bits are cleared first and then set from the unchanged argument, so neither test sees the
// other's result. Control+Shift gives Command+Shift, and holding both Control and Command keeps
// both.
KeyboardModifiers swapControlAndCommand(KeyboardModifiers modifiers)
{
    KeyboardModifiers result = without(modifiers, control | command);
    if (modifiers.contains(control))
        result.insert(command);
    if (modifiers.contains(command))
        result.insert(control);
    return result;
}

KeyboardEventSnapshot withKey(const KeyboardEventSnapshot& snapshot, RemappedKey key)
{
    return {snapshot.phase, key.keyCode, key.modifiers};
}

} // namespace

RemappedKey remapSmartChord(std::uint16_t keyCode, KeyboardModifiers modifiers, KeyboardChordSet enabledChords)
{
    // A chord that is not enabled, or is held with option or command, does not return here but
    // goes on to the switch below.
    if (const auto chord = chordIDForKeyCode(keyCode); chord && enabledChords.contains(*chord)) {
        if (modifiers.contains(control) && !modifiers.contains(option) && !modifiers.contains(command))
            return {keyCode, controlToCommand(modifiers)};
    }

    const bool controlHeld = modifiers.contains(control);
    switch (keyCode) {
    // Control chooses the document's edge over the line's: Home gives Command+Left Arrow,
    // Control+Shift+Home gives Command+Shift+Up Arrow.
    case KeyCode::home: return {controlHeld ? KeyCode::upArrow : KeyCode::leftArrow, controlToCommand(modifiers)};
    case KeyCode::end: return {controlHeld ? KeyCode::downArrow : KeyCode::rightArrow, controlToCommand(modifiers)};
    // Held modifiers are kept and fn is added, because fn+Up Arrow is how a Mac keyboard types
    // Page Up.
    case KeyCode::pageUp: return {KeyCode::upArrow, modifiers | function};
    case KeyCode::pageDown: return {KeyCode::downArrow, modifiers | function};
    default: return {keyCode, modifiers};
    }
}

KeyboardEventSnapshot remapKeyboard(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    // This has to stay ahead of the Finder rules, which do not check for themselves whether
    // transforms are allowed.
    if (!cfg.allowsTransforms() || isFrontmost(cfg, mainApplicationBundleID))
        return snapshot;

    // A Finder key returns at once, so the Command+Shift+G made from Control+L is not exchanged
    // again by swap mode.
    if (isFrontmost(cfg, finderBundleID)) {
        if (const auto finderKey = remapFinderKey(snapshot.keyCode, snapshot.modifiers, cfg.finder))
            return withKey(snapshot, *finderKey);
    }

    const KeyboardRemapProfile profile = resolveKeyboardRemapProfile(cfg.keyboard, cfg.frontmostBundleID);
    if (!profile.remaps())
        return snapshot;
    switch (profile.mode) {
    case KeyboardMode::smart:
        // Where the applications read Control+C as copy and Home as the
        // line's start, the Command chord each rule delivers is the key as
        // it was typed: nothing to rewrite.
        if (cfg.shortcuts == platform::ShortcutConvention::controlKey)
            return snapshot;
        return withKey(snapshot, remapSmartChord(snapshot.keyCode, snapshot.modifiers, profile.enabledChords));
    case KeyboardMode::swap:
        // Every key of the application, chords or not, in both directions.
        return {snapshot.phase, snapshot.keyCode, swapControlAndCommand(snapshot.modifiers)};
    case KeyboardMode::off: break;
    }
    return snapshot;
}

platform::InputEvent& remapKeyboard(platform::InputEvent& event, const EffectiveConfig& cfg)
{
    const auto phase = keyboardEventPhase(event.type());
    if (!phase)
        return event;
    const KeyboardEventSnapshot snapshot = keyboardEventSnapshot(event, *phase);
    // Writing back replaces the event's whole flags, so a key that stays the same must skip it or
    // it would lose caps lock.
    if (const KeyboardEventSnapshot remapped = remapKeyboard(snapshot, cfg); remapped != snapshot)
        applyKeyboardEventSnapshot(event, remapped);
    return event;
}

} // namespace vantrel::core
