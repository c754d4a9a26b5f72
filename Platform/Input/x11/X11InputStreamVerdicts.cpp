// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Input/x11/X11KeyNames.h"
#include "Platform/Input/x11/X11KeyStrokes.h"

#include <algorithm>
#include <thread>

namespace platform {

// The answers to the server for a grabbed press: the tap's verdict, or the
// watchdog's replay when the tap is late.

std::shared_ptr<X11EventTap> X11InputStream::dispatchLocked(const std::shared_ptr<X11GrabTicket>& ticket)
{
    auto tap = activeTapLocked();
    if (!tap || !tap->wants(InputEventType::keyDown)) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return nullptr;
    }
    ticket->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(tapTimeout_);
    tickets_.push_back(ticket);
    timer_->wakeBy(ticket->deadline);
    return tap;
}

// An active grab of the keyboard's keys, on the root as our passive grabs:
// the server then sends us no raw copies of what it takes. The mark goes
// on the server first, so whoever sees the grab sees the mark.
void X11InputStream::grabMasterKeyboardLocked()
{
    xcb_connection_t* c = connection_->get();
    followStuckHoldLetGoLocked();
    if (!holdMarked_) {
        holdMarked_ = true;
        if (options_.inputAgent)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection_->root(), holdMarkAtom_, XCB_ATOM_WINDOW, 32, 1,
                                &fenceWindow_);
        holdGrabbedUntil_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(tapTimeout_);
        heldKeyboard_ = devices_.masterKeyboard;
        holdLetGoBy_ = holdGrabbedUntil_->time_since_epoch().count();
        timer_->wakeBy(*holdGrabbedUntil_);
    }
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
    xcb_discard_reply(c, xcb_input_xi_grab_device(c, connection_->root(), XCB_CURRENT_TIME, XCB_CURSOR_NONE,
                                                  devices_.masterKeyboard, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                  XCB_INPUT_GRAB_OWNER_NO_OWNER, 1, &mask)
                             .sequence);
}

void X11InputStream::ungrabMasterKeyboardLocked()
{
    xcb_input_xi_ungrab_device(connection_->get(), XCB_CURRENT_TIME, devices_.masterKeyboard);
    if (!holdMarked_)
        return;
    holdMarked_ = false;
    holdGrabbedUntil_.reset();
    holdLetGoBy_ = 0;
    if (options_.inputAgent)
        xcb_delete_property(connection_->get(), connection_->root(), holdMarkAtom_);
}

// The requests are whole each, whichever thread sends them; the thread
// with the lock finds out what was done when it next takes a hold's grab,
// the server, or the hold's fence. Once the ungrab is out, others type on:
// the thread with the lock must not look before it is told, or it would
// post its rewrite as decided, in time, after keys that reached the
// clients first (letGoLock_).
void X11InputStream::letGoOfAStuckHold()
{
    Clock::rep due = holdLetGoBy_.load();
    if (due == 0 || Clock::now().time_since_epoch().count() < due)
        return;
    {
        std::lock_guard letGo(letGoLock_);
        if (!holdLetGoBy_.compare_exchange_strong(due, 0))
            return;
        xcb_connection_t* c = connection_->get();
        xcb_input_xi_ungrab_device(c, XCB_CURRENT_TIME, heldKeyboard_.load());
        if (options_.inputAgent)
            xcb_delete_property(c, connection_->root(), holdMarkAtom_);
        xcb_ungrab_server(c);
        connection_->flush();
        letGoWithoutTheLock_ = true;
        holdLetGoLate_ = true;
    }
    log_.error("The keyboard was held past its limit by a stuck input thread and let go of");
}

void X11InputStream::followStuckHoldLetGoLocked()
{
    {
        std::lock_guard letGo(letGoLock_);
        if (!letGoWithoutTheLock_.exchange(false))
            return;
    }
    holdMarked_ = false;
    holdGrabbedUntil_.reset();
    serverGrabbedUntil_.reset();
    holdLetGoLocked();
}

void X11InputStream::holdLetGoLocked()
{
    if (!hold_)
        return;
    hold_->grabbing = false;
    hold_->letGoSinceFence = true;
    for (auto& part : hold_->parts)
        part.late = true;
}

void X11InputStream::allowLocked(std::uint8_t mode)
{
    xcb_input_xi_allow_events(connection_->get(), XCB_CURRENT_TIME, devices_.masterKeyboard, mode, 0, 0);
    connection_->flush();
}

// --- The verdict, on the thread that ran the tap's callback.

void X11InputStream::answer(const X11GrabTicket& ticket, const InputEvent* result)
{
    std::lock_guard lock(mutex_);
    if (ticket.held) {
        heldVerdictLocked(ticket, result);
        return;
    }
    std::erase_if(tickets_, [&](const std::shared_ptr<X11GrabTicket>& entry) { return entry.get() == &ticket; });
    Posting posting{{}, ticket.source, std::nullopt};
    if (result != nullptr) {
        auto rewrite = rewriteLocked(ticket.keycode, ticket.event, *result, ticket.source);
        if (!rewrite) {
            allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
            return;
        }
        posting = std::move(*rewrite);
    } else if (keymap_->modifierRole(ticket.keycode) == X11ModifierRole::none) {
        posting.chord.strokes.push_back({ticket.keycode, false});
    }
    holdLocked(ticket.keycode, std::move(posting));
}

// The client never saw the taken press, and the keyboard has its key up
// again when the postings go out (putBackLocked): what a rewrite posts
// begins after the release of the key.
void X11InputStream::heldVerdictLocked(const X11GrabTicket& ticket, const InputEvent* result)
{
    if (!hold_)
        return;
    if (result == nullptr) {
        hold_->chordKeys.push_back(ticket.keycode);
        return;
    }
    auto rewrite = rewriteLocked(ticket.keycode, ticket.event, *result, ticket.source);
    if (!rewrite) {
        holdPartLocked().postings.push_back(
            {X11ChordStrokes{{{ticket.keycode, true}}, {}, {}}, ticket.source, std::nullopt});
        return;
    }
    rewrite->chord.strokes.erase(rewrite->chord.strokes.begin());
    holdPartLocked().postings.push_back(std::move(*rewrite));
    hold_->chordKeys.push_back(ticket.keycode);
}

std::optional<X11InputStream::Posting> X11InputStream::rewriteLocked(xcb_keycode_t keycode, const InputEvent& original,
                                                                     const InputEvent& result,
                                                                     xcb_input_device_id_t source) const
{
    const auto virtualKey = keyWithoutFn(
        static_cast<std::uint16_t>(result.integerValueField(InputEventField::keyboardEventKeycode)), result.flags());
    const bool rewritten = result.type() == InputEventType::keyDown &&
        (virtualKey != original.integerValueField(InputEventField::keyboardEventKeycode) ||
         (result.flags() & KeyChordSet::chordModifiers) != (original.flags() & KeyChordSet::chordModifiers));
    const auto target = rewritten ? keymap_->keycode(virtualKey) : std::nullopt;
    if (!target)
        return std::nullopt;
    return Posting{rewriteStrokes(keycode, *target, result.flags(), keyboard_->heldModifiers(), *keymap_), source,
                   X11KeyChord{*target, result.flags()}};
}

// The keys the server queued while the keyboard waited for the verdict
// would reach the client before the rewrite, or our grab until the chord's
// key is up. An active grab of our own takes them as the keyboard thaws,
// and whatever is typed until the fence is back; the rewrite goes out once
// that grab ends, and what it took after it (onHoldFenceLocked).
void X11InputStream::holdLocked(xcb_keycode_t chordKey, Posting posting)
{
    // The grabbed key goes up on the keyboard it came from while the
    // keyboard is still frozen, behind the keys typed meanwhile: its own
    // release later reaches no client, which never saw it go down, and the
    // rewrite's press of it is not dropped.
    grabServerLocked();
    auto& strokes = posting.chord.strokes;
    if (!strokes.empty() && strokes.front() == X11KeyStroke{chordKey, false}) {
        poster_.rewrite(X11ChordStrokes{{strokes.front()}, {}, {}}, posting.source, devices_);
        strokes.erase(strokes.begin());
    }
    grabMasterKeyboardLocked();
    xcb_input_xi_allow_events(connection_->get(), XCB_CURRENT_TIME, devices_.masterKeyboard,
                              XCB_INPUT_EVENT_MODE_ASYNC_DEVICE, 0, 0);
    if (!hold_)
        hold_ = Hold{};
    // A chord decided after the watchdog let go of the hold was typed where
    // the focus is now, not where the late part was: a part of its own.
    if (!hold_->parts.empty() && hold_->parts.back().late)
        hold_->parts.emplace_back();
    auto& part = holdPartLocked();
    // Read only should the part go out late: the reply waits meanwhile.
    if (!part.focusAsked && part.focus == XCB_WINDOW_NONE)
        part.focusAsked = xcb_get_input_focus(connection_->get());
    hold_->grabbing = true;
    hold_->chordKeys.push_back(chordKey);
    if (!strokes.empty())
        part.postings.push_back(std::move(posting));
    // Sent after any earlier let-go of the grab: whatever that grab took
    // comes before this fence.
    hold_->fence = ++holdFences_;
    hold_->letGoSinceFence = false;
    sendFenceLocked(hold_->fence, true);
    connection_->flush();
    using Mode = X11InputOptions::HoldStall::Mode;
    if (options_.holdStall.length > Duration::zero() && options_.holdStall.mode != Mode::beforeThePostings) {
        if (options_.holdStall.mode == Mode::afterTheLock) {
            stallAfterHold_ = true;
        } else {
            if (options_.holdStall.mode == Mode::wholeStreamServerLetGo) {
                ungrabServerLocked();
                connection_->flush();
            }
            if (options_.holdStall.mode != Mode::holdingTheLock)
                watchdogStillUntil_ = (Clock::now() + options_.holdStall.length).time_since_epoch().count();
            standStill();
        }
    }
    if (running() == this)
        pump_->lingerFor(serverLinger);
}

void X11InputStream::standStill() const
{
    if (options_.holdStall.until)
        options_.holdStall.until();
    else
        std::this_thread::sleep_for(options_.holdStall.length);
}

// No other client's request, XTest's keys among them, comes in between ours
// until the hold's postings are out; a physical keyboard's keys still may.
// A moment at most: the watchdog lets go of the server when the hold takes
// longer.
void X11InputStream::grabServerLocked()
{
    followStuckHoldLetGoLocked();
    if (serverGrabbedUntil_)
        return;
    xcb_grab_server(connection_->get());
    serverGrabbedUntil_ = Clock::now() + serverGrabLimit;
    timer_->wakeBy(*serverGrabbedUntil_);
}

void X11InputStream::ungrabServerLocked()
{
    if (!serverGrabbedUntil_)
        return;
    xcb_ungrab_server(connection_->get());
    serverGrabbedUntil_.reset();
}

// --- The timer's thread: nothing a tap does can keep it from running.

std::optional<X11InputStream::Clock::time_point> X11InputStream::onTimer()
{
    const Running running(this);
    const auto standStillWithAStalledStream = [this] {
        if (const auto still = watchdogStillUntil_.exchange(0); still != 0)
            std::this_thread::sleep_until(Clock::time_point(Clock::duration(still)));
    };
    standStillWithAStalledStream();
    std::vector<std::shared_ptr<X11EventTap>> flushing;
    std::shared_ptr<X11EventTap> timedOut;
    std::size_t late = 0;
    bool heldLate = false;
    auto next = Clock::time_point::max();
    {
        std::unique_lock lock(mutex_, std::defer_lock);
        while (!lock.try_lock_for(lockWait)) {
            standStillWithAStalledStream();
            letGoOfAStuckHold();
        }
        if (stopping_)
            return std::nullopt;
        followStuckHoldLetGoLocked();
        const auto now = Clock::now();
        if (const auto fence = presses_.due(now))
            sendFenceLocked(*fence);
        std::erase_if(tickets_, [&](const std::shared_ptr<X11GrabTicket>& ticket) {
            if (ticket->deadline > now)
                return false;
            if (ticket->claim())
                ++late;
            return true;
        });
        // A tap still deciding a key taken under our grab keeps every key
        // from the clients: the keyboard is let go of, and what the grab
        // took goes out once the tap is done. So is a grab the pump has not
        // ended in time (it has not read the hold's fence): what the grab
        // took follows once the pump is back.
        heldLate = heldDeadline_ && *heldDeadline_ <= now;
        const bool holdLate = holdGrabbedUntil_ && *holdGrabbedUntil_ <= now;
        if (heldLate || holdLate) {
            heldDeadline_.reset();
            holdLetGoLocked();
            ungrabMasterKeyboardLocked();
        }
        if (holdLate && !heldLate) {
            holdLetGoLate_ = true;
            log_.error("The keyboard was held past its limit and let go of; the keys typed meanwhile follow once "
                       "the input thread is back");
        }
        if (serverGrabbedUntil_ && (*serverGrabbedUntil_ <= now || heldLate || holdLate)) {
            ungrabServerLocked();
            log_.notice("A held key took long to decide: other clients were let go on before its rewrite was out");
        }
        connection_->flush();
        if (late > 0 || heldLate) {
            // Off before the key passes: whoever sees the key arrive finds
            // the tap disabled.
            timedOut = activeTapLocked();
            if (timedOut)
                timedOut->switchOff(InputEventType::tapDisabledByTimeout);
            for (std::size_t count = 0; count < late; ++count)
                allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        }
        std::erase_if(flushes_, [&](const auto& flush) {
            if (flush.second > now)
                return false;
            if (auto tap = flush.first.lock())
                flushing.push_back(std::move(tap));
            return true;
        });
        if (const auto deadline = presses_.deadline())
            next = std::min(next, *deadline);
        if (heldDeadline_)
            next = std::min(next, *heldDeadline_);
        if (holdGrabbedUntil_)
            next = std::min(next, *holdGrabbedUntil_);
        if (serverGrabbedUntil_)
            next = std::min(next, *serverGrabbedUntil_);
        for (const auto& ticket : tickets_)
            next = std::min(next, ticket->deadline);
        for (const auto& flush : flushes_)
            next = std::min(next, flush.second);
    }
    for (const auto& tap : flushing)
        tap->flush();
    if (late > 0 || heldLate) {
        log_.error("The keyboard watch did not answer a held key in time; the key was passed on and the watch paused");
        if (timedOut)
            tapsChanged();
    }
    if (next == Clock::time_point::max())
        return std::nullopt;
    return next;
}

} // namespace platform
