// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Input/x11/X11KeyStrokes.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <string>

namespace platform {

// What goes out as a hold ends, with mutex_ held, once the server serves us
// alone (onHoldFenceLocked).

X11InputStream::HoldPart& X11InputStream::holdPartLocked()
{
    // Keys our grab takes after a hold's postings went out (the moment
    // before its ungrab) begin a part of their own, typed in no window
    // known: they reach a window only in time.
    if (hold_->parts.empty())
        hold_->parts.emplace_back();
    return hold_->parts.back();
}

// A part that went out late goes only into the window it was typed in: a
// password typed there must never be typed into another, nor a shortcut
// given to a window the user never gave it. Every key of a part that goes
// nowhere already reached the server's keyboards, which hold it as the user
// does; only the clients never see it, and the window that lost the focus
// hears of the keys as they are when it has the focus again, as it does of
// any key let go of elsewhere.
//
// What a part needs is read before anything goes out, with the keyboard
// taken by our grab: a key typed from then on is taken, and follows at the
// next fence, instead of changing under the postings the keys they were
// made for (a modifier let go of then would be pressed again by a late
// rewrite and stay down). Nothing goes out when the watchdog let go of the
// keyboard meanwhile: the keys typed since reached the clients first, so
// the parts wait, late, for a fence behind the let-go. The last look at the
// let-go and the postings go together under letGoLock_, so that no let-go
// comes in between.
void X11InputStream::postHoldLocked()
{
    auto& parts = hold_->parts;
    xcb_connection_t* c = connection_->get();
    xcb_window_t focusNow = XCB_WINDOW_NONE;
    if (std::any_of(parts.begin(), parts.end(), [](const HoldPart& part) { return part.late; }))
        focusNow = focusWindowLocked(xcb_get_input_focus(c));
    std::vector<bool> goesOut;
    bool needsKeys = false;
    for (auto& part : parts) {
        if (part.late && part.focusAsked)
            part.focus = focusWindowLocked(*std::exchange(part.focusAsked, std::nullopt));
        const bool out = !part.late || (part.focus != XCB_WINDOW_NONE && part.focus == focusNow);
        goesOut.push_back(out);
        needsKeys = needsKeys || (out && !part.taken.empty()) ||
            (out && part.late && std::any_of(part.postings.begin(), part.postings.end(),
                                              [](const Posting& posting) { return posting.rewrite.has_value(); }));
    }
    if (needsKeys && !hold_->grabbing) {
        grabMasterKeyboardLocked();
        hold_->grabbing = true;
    }
    KeyboardStates keyboards;
    std::optional<xcb_input_device_id_t> lateRewriteSource;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (!goesOut[index])
            continue;
        for (const auto& key : parts[index].taken)
            keysDownLocked(keyboards, key.source);
        if (!parts[index].late)
            continue;
        for (const auto& posting : parts[index].postings) {
            if (posting.rewrite) {
                keysDownLocked(keyboards, posting.source);
                lateRewriteSource = lateRewriteSource.value_or(posting.source);
            }
        }
    }
    if (lateRewriteSource && options_.letGoAmidALateRead && !keyLetGoAmidALateRead_) {
        keyLetGoAmidALateRead_ = true;
        poster_.repost(*options_.letGoAmidALateRead, false, *lateRewriteSource, false, devices_);
        log_.notice("A keyboard let go of key " + std::to_string(*options_.letGoAmidALateRead) +
                    " right after a late rewrite read its keys, as a test asked");
    }
    if (options_.holdStall.length > Duration::zero() &&
        options_.holdStall.mode == X11InputOptions::HoldStall::Mode::beforeThePostings)
        standStill();

    std::unique_lock told(letGoLock_);
    if (letGoWithoutTheLock_ || hold_->letGoSinceFence) {
        told.unlock();
        followStuckHoldLetGoLocked();
        // Behind the let-go: what our grab took until then comes before it.
        hold_->letGoSinceFence = false;
        hold_->fence = ++holdFences_;
        sendFenceLocked(hold_->fence, true);
        connection_->flush();
        return;
    }
    std::vector<TakenKey> taken;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (goesOut[index])
            taken.insert(taken.end(), parts[index].taken.begin(), parts[index].taken.end());
    }
    const auto letGo = putBackLocked(taken, keyboards);
    if (hold_->grabbing || !hold_->putBack.empty())
        ungrabMasterKeyboardLocked();
    hold_->grabbing = false;
    hold_->fence = ++holdFences_;
    sendFenceLocked(hold_->fence, true);
    std::size_t chordsNowhere = 0;
    std::size_t strokesNowhere = 0;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        auto& part = parts[index];
        if (part.focusAsked)
            xcb_discard_reply(c, part.focusAsked->sequence);
        if (!goesOut[index]) {
            for (const auto& posting : part.postings) {
                if (posting.rewrite)
                    ++chordsNowhere;
                else
                    strokesNowhere += posting.chord.strokes.size();
            }
            continue;
        }
        auto postings = std::move(part.ours);
        for (auto& posting : part.postings)
            postings.push_back(std::move(posting));
        postLocked(std::move(postings), part.late, keyboards);
    }
    parts.clear();
    for (const auto& key : letGo)
        poster_.repost(key.keycode, false, key.source, true, devices_);
    ungrabServerLocked();
    connection_->flush();
    told.unlock();
    if (chordsNowhere > 0 || strokesNowhere > 0) {
        log_.notice(std::to_string(chordsNowhere) + " rewritten chord(s) and " + std::to_string(strokesNowhere) +
                    " key stroke(s) held past the limit went nowhere: the window they were typed in no longer has "
                    "the focus");
    }
    // What was just posted comes back at once: read as it comes, it wakes
    // the pump no more, which would take the processor from the server
    // while it delivers the rewrite.
    pump_->lingerFor(serverLinger);
}

// The keyboard a key came from saw it long ago (only the master waited for
// the verdict): a key whose first stroke taken would find it already that
// way is put back first, under our grab, or the server would drop that
// stroke, and the rewrite's strokes of it with it. A key left down by the
// strokes taken whose release went past our grab as it ended is let go of
// after them (returned), never left down. The keyboards are read already,
// and our grab takes the keyboard whenever a key was taken.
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
// postings of a late part come long after their rewrites were decided,
// behind keys the user typed meanwhile, which reached the clients at once:
// a modifier the user let go of since is not pressed again, nor one let go
// of that the user pressed since. Each rewrite is made anew for the keys as
// its keyboard holds them when it goes out, and leaves them so.
void X11InputStream::postLocked(std::vector<Posting> postings, bool late, KeyboardStates& keyboards)
{
    for (auto& posting : postings) {
        if (!posting.rewrite) {
            for (const auto& stroke : posting.chord.strokes)
                poster_.repost(stroke.keycode, stroke.press, posting.source, true, devices_);
        } else if (!late) {
            poster_.rewrite(posting.chord, posting.source, devices_);
        } else {
            const auto held = heldModifiers(keysDownLocked(keyboards, posting.source), *keymap_);
            posting.chord = rewriteStrokes(*posting.rewrite, held, *keymap_);
            poster_.rewrite(posting.chord, posting.source, devices_);
        }
        follow(keyboards, posting.source, posting.chord.strokes);
    }
}

// With the focus on whatever window the pointer is in, or on none, no
// window is known to have had it: a late part would land wherever the
// pointer is now.
xcb_window_t X11InputStream::focusWindowLocked(xcb_get_input_focus_cookie_t asked)
{
    const auto reply = x11Reply(xcb_get_input_focus_reply(connection_->get(), asked, nullptr));
    if (!reply || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return XCB_WINDOW_NONE;
    return reply->focus;
}

} // namespace platform
