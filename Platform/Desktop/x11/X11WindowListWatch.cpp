// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11WindowListWatch.h"

#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Properties.h"

namespace platform {

X11WindowListWatch::X11WindowListWatch(const std::string& displayName)
{
    try {
        connection_ = X11Connection::open(displayName);
    } catch (const X11Error&) {
        connection_.reset();
        return;
    }
    X11AtomCache& atoms = connection_->atoms();
    atoms.prefetch({"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "WM_STATE",
                    "_NET_WM_STATE"});
    clientList_ = atoms.get("_NET_CLIENT_LIST");
    rootProperties_ = {clientList_, atoms.get("_NET_CLIENT_LIST_STACKING"), atoms.get("_NET_ACTIVE_WINDOW")};
    windowProperties_ = {atoms.get("WM_STATE"), atoms.get("_NET_WM_STATE")};
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_->get(), connection_->root(), XCB_CW_EVENT_MASK, &rootEvents);
    connection_->flush();
    pump_ = std::make_unique<X11EventPump>(connection_);
    pumpSubscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { handle(event); });
    // The windows listed before the watch began; the first list change
    // would bring them too, but their states may change before that.
    X11Connection& connection = *connection_;
    const auto listed = X11Properties(connection).windows(connection.root(), "_NET_CLIENT_LIST");
    const std::uint32_t windowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const xcb_window_t window : listed.value_or(std::vector<xcb_window_t>{}))
        xcb_change_window_attributes(connection.get(), window, XCB_CW_EVENT_MASK, &windowEvents);
    connection.flush();
}

X11WindowListWatch::~X11WindowListWatch()
{
    pumpSubscription_.cancel();
    pump_.reset();
}

Subscription X11WindowListWatch::observeWindowListChanges(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

void X11WindowListWatch::handle(const xcb_generic_event_t& event)
{
    // Errors (a window gone before its events were asked for) and
    // everything else are none of the list's business.
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    const bool onRoot = notify.window == connection_->root();
    if (onRoot ? !rootProperties_.contains(notify.atom) : !windowProperties_.contains(notify.atom))
        return;
    // Told before the list is followed: the listener's request starts while
    // this thread asks the server about the new windows.
    observers_.notify();
    if (onRoot && notify.atom == clientList_)
        followListedWindows();
}

void X11WindowListWatch::followListedWindows()
{
    X11Connection& connection = *connection_;
    std::set<xcb_window_t> listed;
    for (const xcb_window_t window :
         X11Properties(connection).windows(connection.root(), "_NET_CLIENT_LIST").value_or(std::vector<xcb_window_t>{}))
        listed.insert(window);
    const std::uint32_t windowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (const xcb_window_t window : listed) {
        if (!followed_.contains(window))
            xcb_change_window_attributes(connection.get(), window, XCB_CW_EVENT_MASK, &windowEvents);
    }
    connection.flush();
    followed_ = std::move(listed);
}

} // namespace platform
