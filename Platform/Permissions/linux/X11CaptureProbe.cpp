#include "Platform/Permissions/linux/X11CaptureProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

xcb_screen_t* screenNumbered(xcb_connection_t* connection, int number)
{
    auto iterator = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; iterator.rem > 0; ++index, xcb_screen_next(&iterator)) {
        if (index == number)
            return iterator.data;
    }
    return nullptr;
}

} // namespace

bool x11DisplayAllowsCapture(const std::string& displayName)
{
    int screenNumber = 0;
    // xcb_connect always returns a connection object, also a failed one, and
    // that one must be disconnected as well.
    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(
        xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get()) != 0)
        return false;
    xcb_screen_t* screen = screenNumbered(connection.get(), screenNumber);
    return screen != nullptr && x11RootAllowsCapture(connection.get(), screen->root);
}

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
