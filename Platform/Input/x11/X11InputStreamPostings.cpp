// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Input/x11/X11KeyStrokes.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>

namespace platform {

// What goes out as a hold ends, with mutex_ held, once the server serves us
// alone (onHoldFenceLocked).

// The keyboard a key came from saw it long ago (only the master waited for
// the verdict): a key whose first stroke taken would find it already that
// way is put back first, under our grab, or the server would drop that
// stroke, and the rewrite's strokes of it with it. A key left down by the
// strokes taken whose release went past our grab as it ended is let go of
// after them (returned), never left down.
std::vector<X11InputStream::TakenKey> X11InputStream::putBackLocked(const std::vector<TakenKey>& taken,
                                                                    KeyboardStates& keyboards)
{
    std::vector<TakenKey> letGo;
    std::vector<std::pair<xcb_input_device_id_t, xcb_keycode_t>> seen;
    for (const auto& key : taken) {
        const std::pair first{key.source, key.keycode};
        if (std::find(seen.begin(), seen.end(), first) != seen.end())
            continue;
        seen.push_back(first);
        const bool down = keysDownLocked(keyboards, key.source)[key.keycode];
        if (down == key.press)
            hold_->putBack.push_back({key.keycode, !key.press, key.source});
        const auto last = std::find_if(taken.rbegin(), taken.rend(), [&](const TakenKey& other) {
            return other.source == key.source && other.keycode == key.keycode;
        });
        // A decided press never goes out as it came.
        const bool decided =
            std::find(hold_->chordKeys.begin(), hold_->chordKeys.end(), key.keycode) != hold_->chordKeys.end();
        if (last->press && !down && !decided)
            letGo.push_back(*last);
    }
    if (hold_->putBack.empty())
        return letGo;
    if (!hold_->grabbing)
        grabMasterKeyboardLocked();
    for (const auto& key : hold_->putBack) {
        poster_.repost(key.keycode, key.press, key.source, false, devices_);
        follow(keyboards, key.source, {{key.keycode, key.press}});
    }
    return letGo;
}

std::vector<bool>& X11InputStream::keysDownLocked(KeyboardStates& keyboards, xcb_input_device_id_t source)
{
    auto keyboard = std::find_if(keyboards.begin(), keyboards.end(),
                                 [&](const auto& entry) { return entry.first == source; });
    if (keyboard == keyboards.end())
        keyboard = keyboards.emplace(keyboards.end(), source, X11InputDevices::keysDown(connection_->get(), source));
    return keyboard->second;
}

void X11InputStream::follow(KeyboardStates& keyboards, xcb_input_device_id_t source,
                            const std::vector<X11KeyStroke>& strokes)
{
    const auto keyboard = std::find_if(keyboards.begin(), keyboards.end(),
                                       [&](const auto& entry) { return entry.first == source; });
    if (keyboard == keyboards.end())
        return;
    for (const auto& stroke : strokes)
        keyboard->second[stroke.keycode] = stroke.press;
}

// Everything goes out as ours: each key was decided once, when taken. The
// postings of a hold the watchdog let go of come long after their rewrites
// were decided, behind keys the user typed meanwhile, which reached the
// clients at once: a modifier the user let go of since is not pressed
// again, nor one let go of that the user pressed since. Each rewrite is
// made anew for the keys as its keyboard holds them when it goes out, and
// leaves them so. The user may have gone on to another window meanwhile,
// where the rewrite would land as a shortcut the user never gave it: then
// it goes nowhere.
void X11InputStream::postLocked(std::vector<Posting> postings, bool late, bool focusKept, KeyboardStates& keyboards)
{
    std::size_t nowhere = 0;
    for (auto& posting : postings) {
        if (!posting.rewrite) {
            for (const auto& stroke : posting.chord.strokes)
                poster_.repost(stroke.keycode, stroke.press, posting.source, true, devices_);
        } else if (!late) {
            poster_.rewrite(posting.chord, posting.source, devices_);
        } else if (!focusKept) {
            ++nowhere;
            continue;
        } else {
            const auto held = heldModifiers(keysDownLocked(keyboards, posting.source), *keymap_);
            posting.chord = rewriteStrokes(*posting.rewrite, held, *keymap_);
            poster_.rewrite(posting.chord, posting.source, devices_);
        }
        if (late)
            follow(keyboards, posting.source, posting.chord.strokes);
    }
    if (nowhere > 0) {
        log_.notice(std::to_string(nowhere) + " rewritten chord(s) held past the limit went nowhere: the window "
                    "they were typed in no longer has the focus");
    }
}

// With the focus on whatever window the pointer is in, or on none, no
// window is known to have had it: a late rewrite would land wherever the
// pointer is now.
bool X11InputStream::focusKeptLocked(xcb_get_input_focus_cookie_t then)
{
    xcb_connection_t* c = connection_->get();
    const auto now = xcb_get_input_focus(c);
    const auto before = x11Reply(xcb_get_input_focus_reply(c, then, nullptr));
    const auto after = x11Reply(xcb_get_input_focus_reply(c, now, nullptr));
    return before && after && before->focus == after->focus && before->focus != XCB_NONE &&
        before->focus != XCB_INPUT_FOCUS_POINTER_ROOT;
}

} // namespace platform
