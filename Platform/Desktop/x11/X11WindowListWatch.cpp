// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11WindowListWatch.h"

#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Properties.h"

namespace platform {

namespace {

// What the watch hears of each listed window: its properties, and its
// configuration.
constexpr std::uint32_t listedWindowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

} // namespace

X11WindowListWatch::X11WindowListWatch(const std::string& displayName)
{
    try {
        connection_ = X11Connection::open(displayName);
    } catch (const X11Error&) {
        connection_.reset();
        return;
    }
    X11AtomCache& atoms = connection_->atoms();
    atoms.prefetch({"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "_NET_CURRENT_DESKTOP",
                    "WM_STATE", "_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_NAME"});
    clientList_ = atoms.get("_NET_CLIENT_LIST");
    rootProperties_ = {clientList_, atoms.get("_NET_CLIENT_LIST_STACKING"), atoms.get("_NET_ACTIVE_WINDOW"),
                       atoms.get("_NET_CURRENT_DESKTOP")};
    windowProperties_ = {atoms.get("WM_STATE"), atoms.get("_NET_WM_STATE"), atoms.get("_NET_WM_DESKTOP")};
    titleProperties_ = {atoms.get("_NET_WM_NAME"), XCB_ATOM_WM_NAME};
    // The root's children are the frames: a window manager may show, hide
    // or move one without a word to its client (a desktop switch hides
    // whole desktops so).
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_->get(), connection_->root(), XCB_CW_EVENT_MASK, &rootEvents);
    connection_->flush();
    pump_ = std::make_unique<X11EventPump>(connection_);
    pumpSubscription_ = pump_->subscribe([this](const xcb_generic_event_t& event) { handle(event); });
    // The windows listed before the watch began; the first list change
    // would bring them too, but their states may change before that.
    X11Connection& connection = *connection_;
    const auto listed = X11Properties(connection).windows(connection.root(), "_NET_CLIENT_LIST");
    for (const xcb_window_t window : listed.value_or(std::vector<xcb_window_t>{}))
        xcb_change_window_attributes(connection.get(), window, XCB_CW_EVENT_MASK, &listedWindowEvents);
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

Subscription X11WindowListWatch::observeWindowDetailChanges(std::shared_ptr<Queue> queue,
                                                            std::function<void()> handler)
{
    return detailObservers_.add(std::move(queue), std::move(handler));
}

void X11WindowListWatch::handle(const xcb_generic_event_t& event)
{
    // Errors (a window gone before its events were asked for) and
    // everything else are none of the list's business. A move reaches the
    // window as the window manager's own ConfigureNotify, a resize as the
    // server's, and either reaches its frame on the root.
    const auto type = event.response_type & 0x7f;
    const xcb_window_t root = connection_->root();
    if (type == XCB_CONFIGURE_NOTIFY) {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        const bool ownWord = configure.event == configure.window && configure.window != root;
        const bool frame = configure.event == root && configure.override_redirect == 0;
        if (ownWord || frame)
            detailObservers_.notify();
        return;
    }
    if (type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) {
        frameMappingChanged(event);
        return;
    }
    if (type != XCB_PROPERTY_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    const bool onRoot = notify.window == root;
    if (!onRoot && titleProperties_.contains(notify.atom)) {
        detailObservers_.notify();
        return;
    }
    if (onRoot ? !rootProperties_.contains(notify.atom) : !windowProperties_.contains(notify.atom))
        return;
    // A new list is told only once its new windows are heard: a listener
    // that read it earlier could miss a title or state set meanwhile. What
    // a new window changed before it was heard came as no event of its own,
    // so its details are told too.
    const bool newWindows = onRoot && notify.atom == clientList_ && followListedWindows();
    observers_.notify();
    if (newWindows)
        detailObservers_.notify();
}

// A frame shown or hidden on the root brings windows on screen or takes them
// off; menus, tooltips and other override-redirect windows are no frames.
void X11WindowListWatch::frameMappingChanged(const xcb_generic_event_t& event)
{
    const xcb_window_t root = connection_->root();
    switch (event.response_type & 0x7f) {
    case XCB_MAP_NOTIFY: {
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (map.event != root)
            return;
        if (map.override_redirect != 0) {
            overrideRedirect_.insert(map.window);
            return;
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        if (unmap.event != root || overrideRedirect_.erase(unmap.window) != 0)
            return;
        break;
    }
    default: {
        const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        overrideRedirect_.erase(destroy.window);
        return;
    }
    }
    observers_.notify();
}

bool X11WindowListWatch::followListedWindows()
{
    X11Connection& connection = *connection_;
    std::set<xcb_window_t> listed;
    for (const xcb_window_t window :
         X11Properties(connection).windows(connection.root(), "_NET_CLIENT_LIST").value_or(std::vector<xcb_window_t>{}))
        listed.insert(window);
    bool followsNew = false;
    for (const xcb_window_t window : listed) {
        if (!followed_.contains(window)) {
            xcb_change_window_attributes(connection.get(), window, XCB_CW_EVENT_MASK, &listedWindowEvents);
            followsNew = true;
        }
    }
    // The round trip puts the new windows' events in force before anyone
    // is told, and so before any reading that follows on another
    // connection.
    if (followsNew)
        connection.sync();
    followed_ = std::move(listed);
    return followsNew;
}

} // namespace platform
