// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/x11/X11TrayHostWatch.h"

#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Reply.h"

#include <chrono>
#include <string>

#include <xcb/xfixes.h>

namespace platform {

namespace {

// The number of the connection's screen among the display's, which names
// that screen's tray selection.
int screenNumber(const X11Connection& connection)
{
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get())); screens.rem != 0;
         xcb_screen_next(&screens), ++number) {
        if (screens.data->root == connection.root())
            return number;
    }
    return 0;
}

} // namespace

X11TrayHostWatch::X11TrayHostWatch(std::function<void()> changed, const std::string& displayName)
{
    try {
        connection_ = X11Connection::open(displayName, std::chrono::seconds(3));
    } catch (const X11Error&) {
        return;
    }
    xcb_connection_t* xcb = connection_->get();
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(xcb, &xcb_xfixes_id);
    if (fixes == nullptr || fixes->present == 0)
        return;
    // XFixes must be told which version the client speaks before any other
    // request; selection events need 1.0.
    const auto version = x11Reply(xcb_xfixes_query_version_reply(xcb, xcb_xfixes_query_version(xcb, 1, 0), nullptr));
    if (!version || version->major_version < 1)
        return;
    const xcb_atom_t selection =
        connection_->atoms().get("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber(*connection_)));
    xcb_xfixes_select_selection_input(xcb, connection_->root(), selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // A round trip, not a flush: a tray that comes or goes right after the
    // watch is made is heard of (the server orders requests only within one
    // connection).
    connection_->sync();
    const std::uint8_t selectionNotify = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    pump_ = std::make_unique<X11EventPump>(connection_);
    subscription_ = pump_->subscribe([selectionNotify, changed = std::move(changed)](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7f) == selectionNotify)
            changed();
    });
}

X11TrayHostWatch::~X11TrayHostWatch()
{
    subscription_.cancel();
    pump_.reset();
}

} // namespace platform
