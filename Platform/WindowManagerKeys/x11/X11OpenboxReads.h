// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/WindowManagerKeys/linux/OpenboxReads.h"

#include <chrono>
#include <memory>
#include <mutex>

#include <xcb/xcb.h>

namespace platform {

class X11Connection;

// openbox's reading of its file on an X display, told by what openbox does
// there. openbox handles the messages it gets one after another. Asked to
// read, it first handles every message already waiting, then reads, and
// handles none until it has read: it sets the root window's _OB_THEME once it
// has parsed the file, grabs the file's chords after that, and only then
// turns to its messages again. So a request for the frame extents of a
// window (_NET_REQUEST_FRAME_EXTENTS, here for a window of ours that is never
// shown), sent once _OB_THEME has been set, is answered once that reading has
// ended, and one sent at any time once openbox reads nothing. The events come
// to a connection of its own, opened at the first need, of which it is the
// only reader. Without a connection no openbox is known to run. Safe to use
// from any thread; callers wait one after another.
class X11OpenboxReads final : public OpenboxReads {
public:
    explicit X11OpenboxReads(std::shared_ptr<X11Connection> connection);
    ~X11OpenboxReads() override;

    bool ask() override;
    bool awaitRead(Duration limit) override;
    bool awaitQuiet(Duration limit) override;

private:
    struct Watch;
    using Deadline = std::chrono::steady_clock::time_point;

    // The watch, opened when there is none; null when the display cannot be
    // reached.
    Watch* watch();
    static void hearRootChanges(Watch& watch, bool hear);
    // Takes every event that came before now, so that none is taken for an
    // answer to what is sent next.
    static void forgetEarlierEvents(Watch& watch);
    // Asks openbox for the frame extents of the watch's window and waits for
    // its answer.
    static bool answered(Watch& watch, Deadline deadline);
    static bool awaitNewValue(Watch& watch, xcb_window_t window, xcb_atom_t property, Deadline deadline);

    const std::shared_ptr<X11Connection> connection_;
    std::mutex mutex_;
    // Dropped when an answer did not come in time: the late answer, or the
    // theme of a late reading, would otherwise be taken for a later one.
    std::unique_ptr<Watch> watch_;
};

} // namespace platform
