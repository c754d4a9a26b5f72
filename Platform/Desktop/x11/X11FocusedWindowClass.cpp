// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11FocusedWindowClass.h"

#include "Platform/X11/X11Properties.h"

#include <cstdlib>

namespace platform {

// Names the class of the focused window: it asks the root for the active window first, falls back
// to the server's input focus when that gives none, and returns nothing if neither yields a window
// or the window has no readable class.
std::optional<WindowClassNames> X11FocusedWindowClass::focusedWindowClass() const
{
    const X11Properties properties(*connection_);
    std::optional<xcb_window_t> window = properties.window(connection_->root(), "_NET_ACTIVE_WINDOW");
    if (!window || *window == XCB_NONE) {
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(connection_->get(), xcb_get_input_focus(connection_->get()), nullptr);
        if (focus != nullptr) {
            // XCB_NONE and pointer-root are special focus values, not windows whose class could be
            // read.
            if (focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
                window = focus->focus;
            std::free(focus);
        }
    }
    if (!window || *window == XCB_NONE)
        return std::nullopt;
    const auto names = properties.windowClass(*window);
    if (!names)
        return std::nullopt;
    return WindowClassNames{names->instance, names->className};
}

} // namespace platform
