// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActivationWatch.h"

#include "Platform/X11/X11Reply.h"

namespace tervalin::testing {

// Collects the _NET_ACTIVE_WINDOW messages sent to the root window and reads the X server's clock,
// over a connection of its own. Both rely on hear(), which drains the queued events: property
// notices on the unmapped window clock_ set noticed_, and client messages are added to requests_.
ActivationWatch::ActivationWatch(const std::string& display)
    : connection_(platform::X11Connection::open(display)),
      activeWindow_(connection_->atoms().get("_NET_ACTIVE_WINDOW"))
{
    xcb_connection_t* c = connection_->get();
    clock_ = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, clock_, connection_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    connection_->sync();
}

std::optional<xcb_timestamp_t> ActivationWatch::serverTime(WaitSite site)
{
    noticed_.reset();
    // Appending zero bytes changes no value, yet the server still sends a PropertyNotify carrying
    // its time. noticed_ is cleared first so that an earlier notice cannot pass for the answer.
    xcb_change_property(connection_->get(), XCB_PROP_MODE_APPEND, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    connection_->flush();
    eventually(
        [&] {
            // Activation requests that arrive meanwhile are stored too, so none is lost by asking
            // for the time.
            hear();
            return noticed_.has_value();
        },
        X11Session::startLimit, site);
    return noticed_;
}

std::vector<ActivationWatch::Request> ActivationWatch::requestsFor(xcb_window_t window)
{
    hear();
    std::vector<Request> found;
    for (const Request& request : requests_)
        if (request.window == window)
            found.push_back(request);
    return found;
}

void ActivationWatch::hear()
{
    while (const auto event = platform::x11Reply(xcb_poll_for_event(connection_->get()))) {
        // The top bit marks events sent by SendEvent, as client messages are; left in, it would
        // defeat the comparisons below.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
            if (notice.window == clock_)
                noticed_ = notice.time;
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(*event);
            if (message.type == activeWindow_ && message.format == 32)
                requests_.push_back({message.window, message.data.data32[0], message.data.data32[1]});
        }
    }
}

} // namespace tervalin::testing
