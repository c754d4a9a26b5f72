// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11SessionState.h"

#include "Platform/X11/X11Reply.h"

#include <xcb/randr.h>
#include <xcb/res.h>

#include <algorithm>
#include <cstring>

namespace tervalin::testing {

using platform::x11Reply;

// Asks the X server anew on each call and turns the answer into plain values, keeping no results
// between calls. Window manager facts come from properties on the root window or on a client; the
// rest comes from core, RandR and X-Resource requests, each waited for before the next step. A
// failed request gives an empty optional, an empty list, false or zero, so a window that vanishes
// midway reads as no answer. The client list feeds the lookups by class and by process, and a
// process's connections feed its grab count. Answers built from several requests are not a
// snapshot of one moment.
X11SessionState::X11SessionState(platform::X11Connection& connection)
    : connection_(connection), properties_(connection)
{
}

std::optional<xcb_window_t> X11SessionState::activeWindow() const
{
    auto window = properties_.window(connection_.root(), "_NET_ACTIVE_WINDOW");
    // A window manager writes None here when no window is active, so that value and a missing
    // property both read as no window.
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

std::optional<xcb_window_t> X11SessionState::inputFocus() const
{
    xcb_connection_t* c = connection_.get();
    auto reply = x11Reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!reply)
        return std::nullopt;
    // Passed on as the server gives it: the focus can also be None (0) or PointerRoot (1), so a
    // filled optional is not always a real window.
    return reply->focus;
}

std::vector<xcb_window_t> X11SessionState::clientList() const
{
    // A missing property reads as an empty list, so callers can loop over it, but cannot tell it
    // from a session without clients.
    return properties_.windows(connection_.root(), "_NET_CLIENT_LIST").value_or(std::vector<xcb_window_t>{});
}

std::vector<xcb_window_t> X11SessionState::clientListStacking() const
{
    return properties_.windows(connection_.root(), "_NET_CLIENT_LIST_STACKING")
        .value_or(std::vector<xcb_window_t>{});
}

std::vector<std::string> X11SessionState::wmState(xcb_window_t window) const
{
    std::vector<std::string> names;
    // value_or returns the vector by value, which keeps it alive for the whole loop although the
    // optional it came from is already gone.
    for (auto atom : properties_.atoms(window, "_NET_WM_STATE").value_or(std::vector<xcb_atom_t>{}))
        names.push_back(connection_.atoms().name(atom));
    return names;
}

std::optional<std::uint32_t> X11SessionState::icccmState(xcb_window_t window) const
{
    // ICCCM gives this property a type of the same name, hence the name twice.
    const auto values = properties_.values(window, "WM_STATE", "WM_STATE");
    if (!values || values->empty())
        return std::nullopt;
    // The state comes first; the value after it is the icon window.
    return values->front();
}

std::optional<std::uint32_t> X11SessionState::desktopOf(xcb_window_t window) const
{
    // EWMH uses 0xFFFFFFFF for a window shown on all desktops, and that value is passed on
    // unchanged.
    return properties_.cardinal(window, "_NET_WM_DESKTOP");
}

std::optional<std::uint32_t> X11SessionState::currentDesktop() const
{
    return properties_.cardinal(connection_.root(), "_NET_CURRENT_DESKTOP");
}

std::optional<platform::X11WindowClass> X11SessionState::windowClass(xcb_window_t window) const
{
    return properties_.windowClass(window);
}

std::optional<std::string> X11SessionState::title(xcb_window_t window) const
{
    if (auto name = properties_.text(window, "_NET_WM_NAME"))
        return name;
    return properties_.text(window, "WM_NAME");
}

std::optional<X11Rect> X11SessionState::geometry(xcb_window_t window) const
{
    xcb_connection_t* c = connection_.get();
    auto geometry = x11Reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry)
        return std::nullopt;
    // GetGeometry gives a position relative to the parent, which is the frame once a window
    // manager has reparented the client. Translating the client's own origin to the root avoids
    // that: a client at (1, 20) inside a frame at (50, 60) gives (51, 80).
    auto translated = x11Reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, connection_.root(), 0, 0), nullptr));
    if (!translated)
        return std::nullopt;
    return X11Rect{translated->dst_x, translated->dst_y, geometry->width, geometry->height};
}

std::optional<X11Rect> X11SessionState::frameGeometry(xcb_window_t window) const
{
    auto area = geometry(window);
    if (!area)
        return std::nullopt;
    // left, right, top, bottom
    auto extents = properties_.cardinals(window, "_NET_FRAME_EXTENTS");
    // Without usable extents the client area stands for the frame, so a caller that waits for a
    // frame must check that the two rectangles differ.
    if (!extents || extents->size() != 4)
        return area;
    const auto& e = *extents;
    // A client area of (51, 80) 200 x 150 with extents 1, 1, 20, 5 gives (50, 60) 202 x 175. The
    // casts keep the subtraction signed, as a frame may begin left of or above the screen.
    return X11Rect{area->x - static_cast<int>(e[0]), area->y - static_cast<int>(e[2]),
                   area->width + static_cast<int>(e[0] + e[1]), area->height + static_cast<int>(e[2] + e[3])};
}

std::optional<xcb_window_t> X11SessionState::findClient(const std::string& className) const
{
    for (auto window : clientList()) {
        // A window gone since the list was read has no class and is passed over.
        auto found = windowClass(window);
        if (found && found->className == className)
            return window;
    }
    return std::nullopt;
}

bool X11SessionState::isViewable(xcb_window_t window) const
{
    xcb_connection_t* c = connection_.get();
    auto attributes = x11Reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<X11Rect> X11SessionState::monitors() const
{
    xcb_connection_t* c = connection_.get();
    // The last argument asks for active monitors only.
    auto reply = x11Reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection_.root(), 1), nullptr));
    std::vector<X11Rect> result;
    if (!reply)
        return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it))
        result.push_back(X11Rect{it.data->x, it.data->y, it.data->width, it.data->height});
    return result;
}

std::optional<X11Rect> X11SessionState::primaryMonitor() const
{
    xcb_connection_t* c = connection_.get();
    auto reply = x11Reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection_.root(), 1), nullptr));
    if (!reply)
        return std::nullopt;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        if (it.data->primary != 0)
            return X11Rect{it.data->x, it.data->y, it.data->width, it.data->height};
    }
    // When no monitor is marked primary the result is empty, as after a failed request; the first
    // monitor is not put in its place.
    return std::nullopt;
}

namespace {

struct Attributes {
    bool viewable = false;
    bool overrideRedirect = false;
};

// One reply gives both flags, so they describe the same moment. A window that is gone gives false
// for both, which drops it from the callers' lists.
Attributes attributesOf(xcb_connection_t* c, xcb_window_t window)
{
    auto reply = x11Reply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!reply)
        return {};
    return {reply->map_state == XCB_MAP_STATE_VIEWABLE, reply->override_redirect != 0};
}

} // namespace

std::vector<xcb_window_t> X11SessionState::shownClientsOf(pid_t pid) const
{
    std::vector<xcb_window_t> shown;
    for (const xcb_window_t window : clientList()) {
        // An absent _NET_WM_PID equals no number, so such windows are left out, and attributes are
        // asked for only when the process matches.
        if (properties_.cardinal(window, "_NET_WM_PID") == static_cast<std::uint32_t>(pid)
            && attributesOf(connection_.get(), window).viewable)
            shown.push_back(window);
    }
    return shown;
}

std::vector<xcb_window_t> X11SessionState::shownPopups() const
{
    auto* c = connection_.get();
    std::vector<xcb_window_t> shown;
    // Only the root's direct children are looked at, bottom first.
    auto tree = x11Reply(xcb_query_tree_reply(c, xcb_query_tree(c, connection_.root()), nullptr));
    if (!tree)
        return shown;
    // openbox keeps its supporting-WM check window mapped, off screen.
    const auto check = properties_.window(connection_.root(), "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        // Without a check window the optional is empty and equals no child, so nothing is skipped.
        if (children[index] == check)
            continue;
        const Attributes attributes = attributesOf(c, children[index]);
        if (attributes.viewable && attributes.overrideRedirect)
            shown.push_back(children[index]);
    }
    return shown;
}

bool X11SessionState::pointerIsGrabbed() const
{
    xcb_connection_t* c = connection_.get();
    auto reply = x11Reply(xcb_grab_pointer_reply(
        c, xcb_grab_pointer(c, 0, connection_.root(), XCB_EVENT_MASK_NO_EVENT, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                            XCB_NONE, XCB_NONE, probeTime),
        nullptr));
    // Given all the same (a server whose clock reads 1): let go at once.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    // An ungrab has no reply to wait for; unflushed, it could stay in the buffer and the grab
    // would last.
    xcb_flush(c);
    // Only another client's grab counts. With none, probeTime normally draws an invalid-time
    // status, which reads as false, as does a failed request.
    return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool X11SessionState::keyboardIsGrabbed() const
{
    xcb_connection_t* c = connection_.get();
    // Here the time comes before the two modes, while the pointer request takes it last; all are
    // plain integers, so the compiler would not notice a swap.
    auto reply = x11Reply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, connection_.root(), probeTime, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool X11SessionState::hasClientOfProcess(pid_t pid) const { return clientCountOfProcess(pid) > 0; }

std::size_t X11SessionState::clientCountOfProcess(pid_t pid) const { return clientsOfProcess(pid).size(); }

std::vector<std::uint32_t> X11SessionState::clientsOfProcess(pid_t pid) const
{
    // No client named: the server answers for every client it holds.
    const xcb_res_client_id_spec_t everyClient{XCB_NONE, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto* c = connection_.get();
    auto reply = x11Reply(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &everyClient), nullptr));
    std::vector<std::uint32_t> clients;
    // Without a reply the iterator is empty and the loop does not run.
    for (auto it = reply ? xcb_res_query_client_ids_ids_iterator(reply.get()) : xcb_res_client_id_value_iterator_t{};
         it.rem > 0; xcb_res_client_id_value_next(&it)) {
        // An entry may carry no process id, and reading one would run past its data.
        if (xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        if (static_cast<pid_t>(*xcb_res_client_id_value_value(it.data)) == pid)
            clients.push_back(it.data->spec.client);
    }
    return clients;
}

unsigned X11SessionState::passiveGrabsOfProcess(pid_t pid) const
{
    auto* c = connection_.get();
    // The server names its types by atoms it makes as it first tells of them.
    const std::string typeName = "PASSIVE GRAB";
    // The 0 makes the atom if it does not exist yet. Asking only for an existing one could give
    // None, and so a count of 0, before the server has first named its types.
    const auto type = x11Reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(typeName.size()), typeName.data()), nullptr));
    if (!type || type->atom == XCB_ATOM_NONE)
        return 0;
    unsigned count = 0;
    for (const auto client : clientsOfProcess(pid)) {
        const auto resources =
            x11Reply(xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, client), nullptr));
        for (auto it = resources ? xcb_res_query_client_resources_types_iterator(resources.get())
                                 : xcb_res_type_iterator_t{};
             it.rem > 0; xcb_res_type_next(&it)) {
            // The counts add up over the connections: 3 grabs on one and 2 on another give 5. A
            // connection closed meanwhile adds nothing.
            if (it.data->resource_type == type->atom)
                count += it.data->count;
        }
    }
    return count;
}

std::optional<std::uint32_t> X11SessionState::screenPixel(int x, int y) const
{
    xcb_connection_t* c = connection_.get();
    auto reply = x11Reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection_.root(), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~std::uint32_t{0}),
        nullptr));
    // The server refuses a point off the screen, so no reply comes; fewer than 4 bytes would not
    // fill the pixel copied below.
    if (!reply || xcb_get_image_data_length(reply.get()) < 4)
        return std::nullopt;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(reply.get()), 4);
    // The top byte is no part of the colour: 0xFF336699 becomes 0x336699.
    return pixel & 0xFFFFFFu;
}

std::vector<std::uint32_t> X11SessionState::screenPixels(const X11Rect& area) const
{
    constexpr int bandRows = 100;
    xcb_connection_t* c = connection_.get();
    std::vector<std::uint32_t> pixels;
    // A negative height would become a huge size here; taken as 0, it reserves nothing, and the
    // loop does not run either.
    pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(std::max(area.height, 0)));
    for (int top = 0; top < area.height; top += bandRows) {
        // An area 250 rows high is read in bands of 100, 100 and 50 rows. Each is a request of its
        // own, so the screen may change between them.
        const int rows = std::min(bandRows, area.height - top);
        auto reply = x11Reply(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection_.root(), static_cast<std::int16_t>(area.x),
                          static_cast<std::int16_t>(area.y + top), static_cast<std::uint16_t>(area.width),
                          static_cast<std::uint16_t>(rows), ~std::uint32_t{0}),
            nullptr));
        const auto count = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(rows);
        // One failed or short band drops those already read, so a caller gets the whole area or
        // nothing. A full band 1920 wide needs 4 * 192000 = 768000 bytes.
        if (!reply || xcb_get_image_data_length(reply.get()) < static_cast<int>(4 * count))
            return {};
        const auto* data = xcb_get_image_data(reply.get());
        for (std::size_t index = 0; index < count; ++index) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + 4 * index, 4);
            // Bands follow one another without gaps, so the pixel at column x, row y of the area
            // is at y * width + x.
            pixels.push_back(pixel & 0xFFFFFFu);
        }
    }
    return pixels;
}

} // namespace tervalin::testing
