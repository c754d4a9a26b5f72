// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/X11CaptureProbe.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

// Requests one pixel of the root window with all planes selected and blocks until the outcome is
// known. Without a reply the result is false, and both results are freed here, since free accepts
// null.
bool x11RootAllowsCapture(xcb_connection_t* connection, xcb_window_t root)
{
    xcb_generic_error_t* error = nullptr;
    const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1, 1, ~std::uint32_t{0});
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, &error);
    const bool captured = reply != nullptr && error == nullptr;
    std::free(reply);
    std::free(error);
    return captured;
}

} // namespace platform
