// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Capture/x11/X11ShmSegment.h"
#include "Platform/X11/X11Connection.h"

#include <cstddef>
#include <memory>
#include <string>
#include <variant>

#include <xcb/xcb.h>

namespace platform {

// The pixels of one window as it is drawn, through the Composite extension:
// the window manager's frame around the client window (what the user sees,
// decorations included), from the off-screen copy the server keeps of it,
// so also when other windows cover it. A window that is not drawn
// (minimised, on another desktop) has no such copy. Read through a shared
// memory segment where the server offers MIT-SHM and shares memory with this
// process, else in the reply. One thread at a time; the connection may be
// shared.
class X11WindowPixels {
public:
    using Grab = std::variant<CapturedImage, std::string>;

    // The connection's top-level windows must be redirected already (see
    // redirectTopLevelWindows).
    explicit X11WindowPixels(std::shared_ptr<X11Connection> connection);
    X11WindowPixels(const X11WindowPixels&) = delete;
    X11WindowPixels& operator=(const X11WindowPixels&) = delete;

    // The image, or why there is none.
    Grab grab(xcb_window_t window);

    // Asks the server to keep off-screen copies of every top-level window,
    // drawing them on screen as before (automatic redirection, which any
    // number of clients may ask for beside a compositing manager). It lasts
    // as long as the connection. False when the server lacks Composite 0.2.
    static bool redirectTopLevelWindows(X11Connection& connection);

private:
    std::variant<std::string, const std::uint8_t*> read(xcb_pixmap_t pixmap, int width, int height,
                                                      std::string& storage);

    const std::shared_ptr<X11Connection> connection_;
    X11ShmSegment segment_;
};

} // namespace platform
