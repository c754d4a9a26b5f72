// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11InputStillness.h"

#include "Platform/X11/X11Reply.h"

namespace platform {

// Walks from the root to the innermost window under the pointer, one query per level, and queues
// the start and end of a synchronous pointer grab.
X11PointerPlace x11PointerPlace(xcb_connection_t* c, xcb_window_t root)
{
    X11PointerPlace place{root, 0};
    // Deeper than any window tree a desktop builds.
    for (int depth = 0; depth < 64; ++depth) {
        const auto reply = x11Reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, place.window), nullptr));
        // A failed query ends the walk with the last window reached and the modifiers of the query
        // before it.
        if (!reply || !reply->same_screen)
            break;
        place.modifiers = reply->mask;
        if (reply->child == XCB_NONE)
            break;
        place.window = reply->child;
    }
    return place;
}

void x11HoldInputStill(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_grab_pointer_cookie_t stillness = xcb_grab_pointer(
        c, 0, window, 0, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_SYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    // Unless discarded, the unread reply would stay queued in xcb.
    xcb_discard_reply(c, stillness.sequence);
}

void x11LetInputGo(xcb_connection_t* c) { xcb_ungrab_pointer(c, XCB_CURRENT_TIME); }

} // namespace platform
