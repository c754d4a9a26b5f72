// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Input/x11/X11InputEvents.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Xkb.h"

#include <algorithm>
#include <thread>

namespace platform {

namespace {

constexpr std::chrono::milliseconds keymapReloadDelay{100};

template <typename Event>
const Event& as(const xcb_generic_event_t& event)
{
    return reinterpret_cast<const Event&>(event);
}

} // namespace

// --- The pump thread.

void X11InputStream::onEvent(const xcb_generic_event_t& event)
{
    const Running running(this);
    // A pump stuck on one event reads no grabbed press either: the keyboard
    // would stay frozen with nothing here knowing it.
    pumpBusySince_.store(Clock::now().time_since_epoch().count());
    const struct Done {
        std::atomic<Clock::rep>& since;
        ~Done() { since.store(0); }
    } done{pumpBusySince_};
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto& mapping = as<xcb_mapping_notify_event_t>(event);
        // Coalesced: a burst of notices reloads once.
        if (mapping.request != XCB_MAPPING_POINTER && !keymapReloadScheduled_.exchange(true))
            maintenance_->asyncAfter(keymapReloadDelay, [this] { reloadKeymap(); });
        return;
    }
    if (type == xkbFirstEvent_) {
        onKeyboardState(event);
        return;
    }
    if (type == XCB_CLIENT_MESSAGE) {
        onFence(event);
        return;
    }
    if (type != XCB_GE_GENERIC || as<xcb_ge_generic_event_t>(event).extension != xinputOpcode_)
        return;
    switch (as<xcb_ge_generic_event_t>(event).event_type) {
    case XCB_INPUT_RAW_KEY_PRESS: onRawKey(event, true); break;
    case XCB_INPUT_RAW_KEY_RELEASE: onRawKey(event, false); break;
    case XCB_INPUT_RAW_BUTTON_PRESS: onRawButton(event, true); break;
    case XCB_INPUT_RAW_BUTTON_RELEASE: onRawButton(event, false); break;
    case XCB_INPUT_KEY_PRESS: onGrabbedPress(event); break;
    case XCB_INPUT_KEY_RELEASE: onGrabbedKey(event, false); break;
    case XCB_INPUT_HIERARCHY: maintenance_->async([this] { refreshDevices(); }); break;
    default: break;
    }
}

void X11InputStream::onRawKey(const xcb_generic_event_t& generic, bool press)
{
    const auto& raw = as<xcb_input_raw_key_press_event_t>(generic);
    std::lock_guard lock(mutex_);
    onKeyLocked(static_cast<xcb_keycode_t>(raw.detail), press, raw.sourceid, raw.time,
                (raw.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0);
}

// While our own grab holds the keyboard, its keys come to us as the grab's
// events and not as raw ones.
void X11InputStream::onGrabbedKey(const xcb_generic_event_t& generic, bool press)
{
    const auto& key = as<xcb_input_key_press_event_t>(generic);
    Decision decision;
    {
        std::lock_guard lock(mutex_);
        if (hold_)
            decision = onHeldKeyLocked(key, press);
    }
    decide(std::move(decision));
}

// A key our hold's grab took: the keyboards went through it, and the
// client is to get it, or what a tap makes of it, after the rewrite in the
// order it came. Should a passive grab of ours have caught it after all (its
// raw press went unseen), the keyboard is not left frozen.
X11InputStream::Decision X11InputStream::onHeldKeyLocked(const xcb_input_key_press_event_t& key, bool press)
{
    const auto keycode = static_cast<xcb_keycode_t>(key.detail);
    const auto source = key.sourceid;
    // The server's word on the modifiers, as for a grabbed press: no raw
    // event told us of the keys taken before this one.
    if (keymap_->modifierRole(keycode) == X11ModifierRole::none)
        keyboard_->resync(key.mods.base, key.mods.latched, key.mods.locked, static_cast<std::uint32_t>(key.group.effective));
    const std::uint32_t before = keyboard_->modifiers();
    keyboard_->update(keycode, press);
    const std::uint32_t after = keyboard_->modifiers();

    const auto putBack = std::find_if(hold_->putBack.begin(), hold_->putBack.end(), [&](const TakenKey& taken) {
        return taken.keycode == keycode && taken.press == press && taken.source == source;
    });
    const auto chordKey = std::find(hold_->chordKeys.begin(), hold_->chordKeys.end(), keycode);
    if (putBack != hold_->putBack.end()) {
        hold_->putBack.erase(putBack);
        // A decided key the user still holds, let go of for the client: the
        // taps see it go up now, and not again at the user's release.
        if (!press && chordKey != hold_->chordKeys.end()) {
            releasedEarly_.set(keycode);
            if (auto event = x11KeyEvent(*keymap_, keycode, false, before, after, false))
                watchLocked(*event, false);
            hold_->chordKeys.erase(chordKey);
        }
        return {};
    }
    if (!press && chordKey != hold_->chordKeys.end()) {
        // The client never saw the decided key go down. The taps see it go
        // up now, and not again when our release came before the user's.
        releasedEarly_.set(keycode, poster_.arrived(keycode, press, source, devices_, Clock::now()));
        if (auto event = x11KeyEvent(*keymap_, keycode, false, before, after, false))
            watchLocked(*event, false);
        hold_->chordKeys.erase(chordKey);
        return {};
    }
    if (press && !hold_->grabbing) {
        xcb_input_xi_allow_events(connection_->get(), XCB_CURRENT_TIME, devices_.masterKeyboard,
                                  XCB_INPUT_EVENT_MODE_ASYNC_DEVICE, 0, 0);
        connection_->flush();
    }
    auto& part = holdPartLocked();
    part.taken.push_back({keycode, press, source});
    const Posting asItCame{X11ChordStrokes{{{keycode, press}}, {}, {}}, source, std::nullopt};
    if (poster_.arrived(keycode, press, source, devices_, Clock::now())) {
        part.ours.push_back(asItCame);
        return {};
    }
    auto event = x11KeyEvent(*keymap_, keycode, press, before, after, false);
    if (event && event->type() == InputEventType::keyDown && grabs_.holds(keycode, key.mods.effective)) {
        auto tap = activeTapLocked();
        if (tap && tap->wants(InputEventType::keyDown)) {
            auto ticket = std::make_shared<X11GrabTicket>();
            ticket->event = *event;
            ticket->keycode = keycode;
            ticket->source = source;
            ticket->held = true;
            heldDeadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(tapTimeout_);
            timer_->wakeBy(*heldDeadline_);
            return {std::move(tap), std::move(ticket)};
        }
    }
    if (event)
        watchLocked(*event, false);
    part.postings.push_back(asItCame);
    return {};
}

// Everything our grab took before the fence is in, and no other client's
// key can come in between while the server serves us alone: the keyboard
// is let go of, and the rewrite goes out with the keys taken, in the order
// typed, before anyone else may type on. A key of a physical keyboard the
// server read meanwhile comes after the next fence.
void X11InputStream::onHoldFenceLocked(std::uint32_t token)
{
    if (!hold_ || hold_->fence != token)
        return;
    holdLetGoLate_ = false;
    followStuckHoldLetGoLocked();
    // The watchdog let go of our grab after this fence went out: keys the
    // grab took before that, a chord's releases among them, may follow it.
    // A fence sent now comes behind the ungrab and all of them.
    if (hold_->letGoSinceFence) {
        hold_->letGoSinceFence = false;
        hold_->fence = ++holdFences_;
        sendFenceLocked(hold_->fence, true);
        connection_->flush();
        return;
    }
    // Done once nothing is left to post: a rewrite whose grab the watchdog
    // let go of still goes out, now that the thread is back (postHoldLocked).
    if (!hold_->grabbing &&
        std::all_of(hold_->parts.begin(), hold_->parts.end(), [](const HoldPart& part) { return part.empty(); })) {
        for (const auto& part : hold_->parts) {
            if (part.focusAsked)
                xcb_discard_reply(connection_->get(), part.focusAsked->sequence);
        }
        hold_.reset();
        ungrabServerLocked();
        connection_->flush();
        return;
    }
    // The server was let go of before the fence came back (a tap took long
    // over a key taken meanwhile): others typed on, and what our grab took
    // of it follows this fence. The postings wait for a fence behind all of
    // that, with the server ours again.
    if (!serverGrabbedUntil_) {
        grabServerLocked();
        hold_->fence = ++holdFences_;
        sendFenceLocked(hold_->fence, true);
        connection_->flush();
        return;
    }
    postHoldLocked();
}

void X11InputStream::onKeyLocked(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source, xcb_timestamp_t time,
                                 bool repeat)
{
    const auto now = Clock::now();
    flushPendingLocked();
    const bool ours = poster_.arrived(keycode, press, source, devices_, now);

    if (!press)
        presses_.released();
    const std::uint32_t before = keyboard_->modifiers();
    keyboard_->update(keycode, press);
    const std::uint32_t after = keyboard_->modifiers();

    if (ours) {
        if (press)
            presses_.note(keycode, time, true);
        return;
    }
    if (releasedEarly_.test(keycode)) {
        releasedEarly_.reset(keycode);
        if (!press)
            return;
    }
    auto event = x11KeyEvent(*keymap_, keycode, press, before, after, repeat);
    if (press) {
        // The server matches the grabs against its own locks.
        const std::uint32_t lockBits = X11ModifierMask::lock | keymap_->numLockMask();
        const bool expectGrab = event && event->type() == InputEventType::keyDown &&
            grabs_.holds(keycode, (before & ~lockBits) | (locks_ & lockBits));
        if (expectGrab) {
            presses_.expect(*event, keycode, time, now + grabWait);
            timer_->wakeBy(now + grabWait);
            // The grabbed press follows on the server's heels.
            pump_->lingerFor(serverLinger);
            return;
        }
        presses_.note(keycode, time, false);
    }
    if (event)
        watchLocked(*event, false);
}

// The grabs follow the locks, from the maintenance queue: a press in the
// moment between is only watched.
void X11InputStream::onKeyboardState(const xcb_generic_event_t& generic)
{
    const auto& state = as<xcb_xkb_state_notify_event_t>(generic);
    if (state.xkbType != XCB_XKB_STATE_NOTIFY)
        return;
    {
        std::lock_guard lock(mutex_);
        if (locks_ == state.lockedMods)
            return;
        locks_ = state.lockedMods;
    }
    if (!regrabScheduled_.exchange(true)) {
        maintenance_->async([this] {
            regrabScheduled_ = false;
            applyGrabs(false);
        });
    }
}

void X11InputStream::onRawButton(const xcb_generic_event_t& generic, bool press)
{
    const auto& raw = as<xcb_input_raw_button_press_event_t>(generic);
    std::lock_guard lock(mutex_);
    flushPendingLocked();
    if (auto event = x11ButtonEvent(raw.detail, press, {}, keyboard_->modifiers()))
        watchLocked(*event, true);
}

// The tap decides on this thread, without our lock: its callback may post,
// or ask for the modifiers.
void X11InputStream::onGrabbedPress(const xcb_generic_event_t& generic) { decide(holdGrabbedPress(generic)); }

void X11InputStream::decide(Decision decision)
{
    auto& [tap, ticket] = decision;
    if (!tap)
        return;
    tap->decide(ticket);
    if (stallAfterHold_.exchange(false))
        standStill();
    if (!ticket->held)
        return;
    std::lock_guard lock(mutex_);
    heldDeadline_.reset();
    // The tap went away before its turn came: the key goes out as it came.
    if (ticket->claim())
        heldVerdictLocked(*ticket, &ticket->event);
}

X11InputStream::Decision X11InputStream::holdGrabbedPress(const xcb_generic_event_t& generic)
{
    const auto& grabbed = as<xcb_input_key_press_event_t>(generic);
    const auto keycode = static_cast<xcb_keycode_t>(grabbed.detail);
    std::lock_guard lock(mutex_);
    if (hold_ && !presses_.sawRaw(keycode, grabbed.time))
        return onHeldKeyLocked(grabbed, true);
    if (grabs_.holdsLockKey(keycode)) {
        // Before a lock key's press passes, the chords are grabbed with the
        // locks as it will leave them as well.
        if (const auto toggled = keymap_->lockToggled(keycode))
            grabs_.prepareLocks(locks_ ^ toggled, devices_.masterKeyboard);
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return {};
    }
    // The server's word on the modifiers, which a key that is not one itself
    // leaves as they were.
    if (keymap_->modifierRole(keycode) == X11ModifierRole::none) {
        keyboard_->resync(grabbed.mods.base, grabbed.mods.latched, grabbed.mods.locked,
                          static_cast<std::uint32_t>(grabbed.group.effective));
    }
    auto match = presses_.grabbed(keycode, grabbed.time);
    if (match.verdict != X11PressMatcher::Verdict::decide)
        flushPendingLocked();
    if (match.verdict == X11PressMatcher::Verdict::pass) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return {};
    }
    auto event = match.event
        ? std::move(match.event)
        : x11KeyEvent(*keymap_, keycode, true, grabbed.mods.effective, grabbed.mods.effective, false);
    if (!event || event->type() != InputEventType::keyDown) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return {};
    }
    auto ticket = std::make_shared<X11GrabTicket>();
    ticket->event = *event;
    ticket->keycode = keycode;
    ticket->source = grabbed.sourceid;
    if (auto tap = dispatchLocked(ticket))
        return {std::move(tap), std::move(ticket)};
    return {};
}

// --- Delivery, with mutex_ held.

void X11InputStream::watchLocked(const InputEvent& event, bool locate)
{
    for (const auto& tap : tapsLocked()) {
        if (tap->wants(event.type()) && tap->watch(event, locate)) {
            const auto due = Clock::now() + X11EventTap::watchDelay;
            flushes_.emplace_back(tap, due);
            timer_->wakeBy(due);
        }
    }
}

// A raw press whose grabbed press did not come: it was only watched.
void X11InputStream::flushPendingLocked()
{
    if (auto event = presses_.settle())
        watchLocked(*event, false);
}

// A client message to our own window, which the server hands back to us
// after everything it sent us before.
void X11InputStream::sendFenceLocked(std::uint32_t token, bool hold)
{
    xcb_client_message_event_t fence{};
    fence.response_type = XCB_CLIENT_MESSAGE;
    fence.format = 32;
    fence.window = fenceWindow_;
    fence.type = XCB_ATOM_INTEGER;
    fence.data.data32[0] = token;
    fence.data.data32[1] = hold ? 1 : 0;
    xcb_send_event(connection_->get(), 0, fenceWindow_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&fence));
    // A hold's fence goes out with the rewrite that follows it.
    if (!hold)
        connection_->flush();
}

void X11InputStream::onFence(const xcb_generic_event_t& generic)
{
    const auto& fence = as<xcb_client_message_event_t>(generic);
    if (fence.window != fenceWindow_)
        return;
    std::lock_guard lock(mutex_);
    if (fence.data.data32[1] != 0) {
        onHoldFenceLocked(fence.data.data32[0]);
        return;
    }
    if (auto event = presses_.fenced(fence.data.data32[0]))
        watchLocked(*event, false);
}

} // namespace platform
