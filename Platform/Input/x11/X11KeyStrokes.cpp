// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyStrokes.h"

#include "Platform/Input/InputEventFlags.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// Works out the strokes that make a key arrive with the modifiers its flags name, whatever
// modifiers are held at the time. The public stroke functions differ in the key strokes they hand
// to chordStrokes(), which fits the modifiers around them and undoes its changes afterwards.
// heldOnceIn() brings a list of held modifiers up to date, in the form the others take. Nothing is
// sent here: the results are plain lists. The order of this table is the order in which missing
// modifiers are pressed.
constexpr std::array<std::pair<X11ModifierRole, std::uint64_t>, 4> roleFlags{{
    {X11ModifierRole::shift, InputEventFlags::shift},
    {X11ModifierRole::control, InputEventFlags::control},
    {X11ModifierRole::option, InputEventFlags::alternate},
    {X11ModifierRole::command, InputEventFlags::command},
}};

bool wanted(X11ModifierRole role, std::uint64_t flags)
{
    for (const auto& [candidate, flag] : roleFlags) {
        if (candidate == role)
            return (flags & flag) != 0;
    }
    // Caps Lock and keys of no role are left as they are.
    return true;
}

// The chord around the key's `middle` strokes, after `strokes`.
X11ChordStrokes chordStrokes(std::vector<X11KeyStroke> strokes, const std::vector<X11KeyStroke>& middle,
                             std::uint64_t flags, const std::vector<X11HeldModifier>& held, const X11Keymap& keymap)
{
    // With Shift held and only command in the flags, a key down becomes: Shift up, command down,
    // key down, command up, Shift down. Shift ends in `repressed`, and `asserted` stays empty.
    X11ChordStrokes result;
    std::vector<X11ModifierRole> heldRoles;
    for (const auto& modifier : held) {
        if (wanted(modifier.role, flags)) {
            // Roles are matched, not keycodes: one held Shift, left or right, is enough to keep
            // another from being pressed below.
            heldRoles.push_back(modifier.role);
            if (modifier.role != X11ModifierRole::capsLock && modifier.role != X11ModifierRole::none)
                result.asserted.push_back(modifier.keycode);
        } else {
            strokes.push_back({modifier.keycode, false});
            result.repressed.push_back(modifier.keycode);
        }
    }
    std::vector<xcb_keycode_t> pressed;
    for (const auto& [role, flag] : roleFlags) {
        if ((flags & flag) == 0 || std::find(heldRoles.begin(), heldRoles.end(), role) != heldRoles.end())
            continue;
        // A role the keymap has no key for is left out, and the chord goes without it.
        if (auto keycode = keymap.keycodeForRole(role)) {
            strokes.push_back({*keycode, true});
            pressed.push_back(*keycode);
        }
    }
    strokes.insert(strokes.end(), middle.begin(), middle.end());
    // Released in reverse, so the modifiers pressed here nest around the key.
    for (auto keycode = pressed.rbegin(); keycode != pressed.rend(); ++keycode)
        strokes.push_back({*keycode, false});
    for (auto keycode : result.repressed)
        strokes.push_back({keycode, true});
    result.strokes = std::move(strokes);
    return result;
}

} // namespace

std::vector<X11HeldModifier> heldOnceIn(std::vector<X11HeldModifier> held, const std::vector<X11KeyStroke>& inFlight,
                                        const X11Keymap& keymap)
{
    // Strokes are taken in order, so a press followed by a release of the same key leaves it not
    // held.
    for (const auto& stroke : inFlight) {
        const auto role = keymap.modifierRole(stroke.keycode);
        if (role == X11ModifierRole::none || role == X11ModifierRole::capsLock)
            continue;
        const auto found = std::find_if(held.begin(), held.end(),
                                        [&](const X11HeldModifier& modifier) { return modifier.keycode == stroke.keycode; });
        // A press of a key already listed adds no second entry, which would be released and
        // pressed twice later.
        if (stroke.press && found == held.end())
            held.push_back({stroke.keycode, role});
        else if (!stroke.press && found != held.end())
            held.erase(found);
    }
    return held;
}

X11ChordStrokes keyDownStrokes(xcb_keycode_t key, std::uint64_t flags, const std::vector<X11HeldModifier>& held,
                               const X11Keymap& keymap)
{
    return chordStrokes({}, {{key, true}}, flags, held, keymap);
}

X11ChordStrokes keyUpStrokes(xcb_keycode_t key, std::uint64_t flags, const std::vector<X11HeldModifier>& held,
                             const X11Keymap& keymap)
{
    return chordStrokes({}, {{key, false}}, flags, held, keymap);
}

X11ChordStrokes rewriteStrokes(xcb_keycode_t grabbed, xcb_keycode_t key, std::uint64_t flags,
                               const std::vector<X11HeldModifier>& held, const X11Keymap& keymap)
{
    // The grabbed key goes up before anything else, so that `key` can go down anew even when it is
    // the same key.
    return chordStrokes({{grabbed, false}}, {{key, true}, {key, false}}, flags, held, keymap);
}

X11ChordStrokes rewriteStrokes(const X11KeyChord& chord, const std::vector<X11HeldModifier>& held,
                               const X11Keymap& keymap)
{
    return chordStrokes({}, {{chord.key, true}, {chord.key, false}}, chord.flags, held, keymap);
}

} // namespace platform
