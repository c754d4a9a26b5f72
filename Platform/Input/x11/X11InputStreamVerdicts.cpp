#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Input/x11/X11KeyStrokes.h"

#include <algorithm>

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

void X11InputStream::allowLocked(std::uint8_t mode)
{
    xcb_input_xi_allow_events(connection_->get(), XCB_CURRENT_TIME, devices_.masterKeyboard, mode, 0, 0);
    connection_->flush();
}

// --- The verdict, on the thread that ran the tap's callback.

void X11InputStream::answer(const X11GrabTicket& ticket, const InputEvent* result)
{
    std::lock_guard lock(mutex_);
    std::erase_if(tickets_, [&](const std::shared_ptr<X11GrabTicket>& entry) { return entry.get() == &ticket; });
    if (result == nullptr) {
        // The key's release comes to us too and ends the grab.
        allowLocked(XCB_INPUT_EVENT_MODE_ASYNC_DEVICE);
        asyncGrabKey_ = ticket.keycode;
        return;
    }
    const auto& original = ticket.event;
    const auto virtualKey = static_cast<std::uint16_t>(result->integerValueField(InputEventField::keyboardEventKeycode));
    const bool rewritten = result->type() == InputEventType::keyDown &&
        (virtualKey != original.integerValueField(InputEventField::keyboardEventKeycode) ||
         (result->flags() & KeyChordSet::chordModifiers) != (original.flags() & KeyChordSet::chordModifiers));
    const auto target = rewritten ? keymap_->keycode(virtualKey) : std::nullopt;
    if (!target) {
        allowLocked(XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        return;
    }
    // Posted while the keyboard is still frozen, on the keyboard the press
    // came from, so that the user's own release of a modifier pressed again
    // ends it there. Keys typed meanwhile come first, as XTest appends.
    poster_.rewrite(rewriteStrokes(ticket.keycode, *target, result->flags(), keyboard_->heldModifiers(), *keymap_),
                    ticket.source, devices_);
    allowLocked(XCB_INPUT_EVENT_MODE_ASYNC_DEVICE);
    asyncGrabKey_ = ticket.keycode;
}

// --- The timer's thread: nothing a tap does can keep it from running.

std::optional<X11InputStream::Clock::time_point> X11InputStream::onTimer()
{
    const Running running(this);
    std::vector<std::shared_ptr<X11EventTap>> flushing;
    std::shared_ptr<X11EventTap> timedOut;
    std::size_t late = 0;
    auto next = Clock::time_point::max();
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return std::nullopt;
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
        if (late > 0) {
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
        for (const auto& ticket : tickets_)
            next = std::min(next, ticket->deadline);
        for (const auto& flush : flushes_)
            next = std::min(next, flush.second);
    }
    for (const auto& tap : flushing)
        tap->flush();
    if (late > 0) {
        log_.error("An event tap did not answer a held key in time; it was passed on and the tap disabled");
        if (timedOut)
            tapsChanged();
    }
    if (next == Clock::time_point::max())
        return std::nullopt;
    return next;
}

} // namespace platform
