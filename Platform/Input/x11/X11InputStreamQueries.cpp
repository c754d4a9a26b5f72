// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputStream.h"

#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>
#include <mutex>

namespace platform {

// What the taps' owners ask of the session, and what they post to it.

InputPoint X11InputStream::pointerLocation() const
{
    xcb_connection_t* c = connection_->get();
    // This waits for a round trip to the server. Without a reply the caller gets a
    // value-initialised point and no error.
    auto pointer = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->root()), nullptr));
    return pointer ? InputPoint{static_cast<double>(pointer->root_x), static_cast<double>(pointer->root_y)}
                   : InputPoint{};
}

std::uint32_t X11InputStream::pressedMouseButtons() const
{
    xcb_connection_t* c = connection_->get();
    auto pointer = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->root()), nullptr));
    if (!pointer)
        return 0;
    std::uint32_t buttons = 0;
    if ((pointer->mask & XCB_BUTTON_MASK_1) != 0)
        buttons |= 1u << 0;
    // X numbers the middle button 2 and the right one 3, while the result has right on bit 1 and
    // middle on bit 2: left and middle held together give 1 | 4 = 5.
    if ((pointer->mask & XCB_BUTTON_MASK_3) != 0)
        buttons |= 1u << 1;
    if ((pointer->mask & XCB_BUTTON_MASK_2) != 0)
        buttons |= 1u << 2;
    return buttons;
}

bool X11InputStream::holdsKeyboardTooLong() const
{
    if (holdLetGoLate_)
        return true;
    const auto now = Clock::now();
    const Clock::rep busySince = pumpBusySince_.load();
    // Read without mutex_, so a pump stuck while holding that lock is still noticed; zero means no
    // busy mark is set.
    if (busySince != 0 && now - Clock::time_point(Clock::duration(busySince)) > tapTimeout_)
        return true;
    // Held by one of our threads just now: the pump's mark above tells
    // whether it is stuck.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    // A ticket's deadline already lies one tapTimeout_ after its dispatch, so with 500 ms this
    // turns true only past 1 s, when the timer should long have removed the ticket.
    return std::any_of(tickets_.begin(), tickets_.end(), [&](const std::shared_ptr<X11GrabTicket>& ticket) {
        return now - ticket->deadline > tapTimeout_;
    });
}

// --- Posting, from any thread.

std::uint64_t X11InputStream::modifierFlags() const
{
    std::lock_guard lock(mutex_);
    return flagsForX11Modifiers(keyboard_->modifiers());
}

void X11InputStream::post(const std::vector<InputEvent>& events)
{
    // One lock spans the batch, so no other post comes in between, and the held modifiers are
    // asked for anew for each event.
    std::lock_guard lock(mutex_);
    for (const auto& event : events)
        poster_.post(event, *keymap_, keyboard_->heldModifiers(), devices_);
    connection_->flush();
}

} // namespace platform
