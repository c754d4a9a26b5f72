// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppWindows.h"

#include <cstdint>
#include <cstdlib>

#include <poll.h>

namespace tervalin::app::testing {

std::vector<xcb_window_t> descendants(xcb_connection_t* connection, xcb_window_t parent)
{
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    if (tree == nullptr)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const std::vector<xcb_window_t> direct(children, children + xcb_query_tree_children_length(tree));
    free(tree);
    for (const xcb_window_t child : direct) {
        found.push_back(child);
        const auto below = descendants(connection, child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

bool isViewable(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return viewable;
}

std::optional<xcb_window_t> viewableWindowTitled(const tervalin::testing::X11Session& session, const std::string& title)
{
    xcb_connection_t* connection = session.connection()->get();
    for (const xcb_window_t window : descendants(connection, session.connection()->root())) {
        if (session.state().title(window) == title && isViewable(connection, window))
            return window;
    }
    return std::nullopt;
}

RootMapWatch::RootMapWatch(const tervalin::testing::X11Session& session)
    : session_(session), connection_(platform::X11Connection::open(session.display()))
{
    connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    connection_->sync();
}

std::optional<xcb_window_t> RootMapWatch::mappedWindowTitled(const std::string& title, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::size_t next = 0;
    for (;;) {
        // The windows are read once their events are in; an unmapped window
        // keeps its title until it is destroyed.
        for (; next < mapped_.size(); ++next) {
            if (session_.state().title(mapped_[next]) == title)
                return mapped_[next];
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                mapped_.push_back(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            free(event);
        }
        if (next < mapped_.size())
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || connection_->hasError())
            return std::nullopt;
        pollfd readable{xcb_get_file_descriptor(connection_->get()), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

std::optional<std::pair<int, int>> screenOrigin(const tervalin::testing::X11Session& session, xcb_window_t window)
{
    xcb_connection_t* connection = session.connection()->get();
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, session.connection()->root(), 0, 0), nullptr);
    if (place == nullptr)
        return std::nullopt;
    const std::pair<int, int> origin{place->dst_x, place->dst_y};
    free(place);
    return origin;
}

void clickInWindow(tervalin::testing::X11Session& session, xcb_window_t window, std::optional<std::pair<int, int>> at,
                   int button)
{
    const auto origin = screenOrigin(session, window);
    const auto size = session.state().geometry(window);
    if (!origin || !size)
        return;
    const auto [x, y] = at.value_or(std::pair<int, int>{static_cast<int>(size->width) / 2,
                                                        static_cast<int>(size->height) / 2});
    session.input().movePointer(origin->first + x, origin->second + y);
    session.input().click(button);
    session.input().sync();
}

namespace {

// A request to the window manager about the window, as a pager makes it.
void askWindowManager(tervalin::testing::X11Session& session, xcb_window_t window, const char* type,
                      std::uint32_t first, std::uint32_t second)
{
    platform::X11Connection& connection = *session.connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = connection.atoms().get(type);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection.get());
}

// The source indication of a pager's request: the user's own.
constexpr std::uint32_t fromPager = 2;

} // namespace

void closeWindow(tervalin::testing::X11Session& session, xcb_window_t window)
{
    askWindowManager(session, window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, fromPager);
}

void activateWindow(tervalin::testing::X11Session& session, xcb_window_t window)
{
    askWindowManager(session, window, "_NET_ACTIVE_WINDOW", fromPager, XCB_CURRENT_TIME);
}

tervalin::testing::SessionProcess& startTray(tervalin::testing::X11Session& session)
{
    return session.startClient({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                "32", "--SetDockType", "true"});
}

std::vector<xcb_window_t> trayIcons(const tervalin::testing::X11Session& session, xcb_window_t tray)
{
    std::vector<xcb_window_t> icons;
    for (const xcb_window_t window : descendants(session.connection()->get(), tray)) {
        const auto windowClass = session.state().windowClass(window);
        if (windowClass && windowClass->className == "Tervalin")
            icons.push_back(window);
    }
    return icons;
}

bool trayIconsLaidOut(const tervalin::testing::X11Session& session, const std::vector<xcb_window_t>& icons)
{
    const auto& screen = session.connection()->screen();
    std::vector<tervalin::testing::X11Rect> places;
    for (const xcb_window_t icon : icons) {
        const auto origin = screenOrigin(session, icon);
        const auto size = session.state().geometry(icon);
        if (!origin || !size || !isViewable(session.connection()->get(), icon))
            return false;
        places.push_back({origin->first, origin->second, size->width, size->height});
    }
    for (std::size_t at = 0; at < places.size(); ++at) {
        const auto& rect = places[at];
        if (rect.x < 0 || rect.y < 0 || rect.x + static_cast<int>(rect.width) > screen.width_in_pixels
            || rect.y + static_cast<int>(rect.height) > screen.height_in_pixels)
            return false;
        for (std::size_t other = at + 1; other < places.size(); ++other) {
            const auto& next = places[other];
            if (rect.x < next.x + static_cast<int>(next.width) && next.x < rect.x + static_cast<int>(rect.width)
                && rect.y < next.y + static_cast<int>(next.height) && next.y < rect.y + static_cast<int>(rect.height))
                return false;
        }
    }
    return true;
}

} // namespace tervalin::app::testing
