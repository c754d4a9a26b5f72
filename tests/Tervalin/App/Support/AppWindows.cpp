// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppWindows.h"

#include "tests/Support/TestMain/RegisteredWaits.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include <poll.h>

namespace tervalin::app::testing {

// Finds windows in an X11 test session, watches windows being mapped, and clicks in them and on
// tray icons. The lookups walk the window tree and ask the session's state for titles, classes and
// places, so each answer is a snapshot that may be out of date when used. RootMapWatch gathers
// events on a connection of its own instead, and keeps what it saw between calls. clickTrayIcon
// waits through laidOutTray for two equal looks of trayLayout, clicks, and compares later looks
// with that layout to learn whether the tray moved under the click.
std::vector<xcb_window_t> descendants(xcb_connection_t* connection, xcb_window_t parent)
{
    std::vector<xcb_window_t> found;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
    // No reply means the query failed, as it does for a window destroyed since its parent listed
    // it. That branch then adds nothing, and the walk goes on with the siblings.
    if (tree == nullptr)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // The children lie inside the reply's own memory, so they are copied before the reply is
    // freed.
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
    // The server reports a window as viewable only when it and all its ancestors are mapped; one
    // mapped inside an unmapped parent does not count. A window that is gone gives no reply and so
    // false.
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return viewable;
}

std::optional<xcb_window_t> viewableWindowTitled(const tervalin::testing::X11Session& session, const std::string& title)
{
    xcb_connection_t* connection = session.connection()->get();
    for (const xcb_window_t window : descendants(connection, session.connection()->root())) {
        // The title is compared first, so the attributes are asked for only where it matches.
        if (session.state().title(window) == title && isViewable(connection, window))
            return window;
    }
    return std::nullopt;
}

std::optional<xcb_window_t> settingsWindowOf(const tervalin::testing::X11Session& session, pid_t application)
{
    for (const xcb_window_t window : session.state().shownClientsOf(application)) {
        if (session.state().title(window) == "Tervalin")
            return window;
    }
    return std::nullopt;
}

// An event mask belongs to one client, so the watch opens its own connection to the display: its
// events wait there, apart from those of the session's connection.
RootMapWatch::RootMapWatch(const tervalin::testing::X11Session& session)
    : session_(session), connection_(platform::X11Connection::open(session.display()))
{
    connection_->selectEvents(connection_->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    // The request may still sit in the output buffer. After this round trip the server has acted
    // on it, so a window mapped once the constructor has returned is not missed.
    connection_->sync();
}

std::optional<xcb_window_t> RootMapWatch::mappedWindowTitled(const std::string& title, std::chrono::milliseconds limit,
                                                             tervalin::testing::WaitSite site)
{
    tervalin::testing::WaitInProgress wait("mappedWindowTitled(\"" + title + "\")", limit, site);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Starts at the first record on every call, so a window that an earlier call saw or returned
    // can be found again.
    std::size_t next = 0;
    for (;;) {
        // The windows are read once their events are in; an unmapped window
        // keeps its title until it is destroyed. A frame is mapped after
        // the window manager has taken the window into it, so the window
        // is known by then.
        for (; next < mapped_.size(); ++next) {
            if (session_.state().title(mapped_[next]) == title)
                return mapped_[next];
            // The mapped window may be a frame. If window 5 was moved into frame 9 and 9 was then
            // mapped, 5 is returned when its title matches, not the frame.
            for (const auto& [window, parent] : reparented_) {
                if (parent == mapped_[next] && session_.state().title(window) == title)
                    return window;
            }
        }
        // Takes all the events that are in without blocking. Each one is owned by the caller and
        // freed below.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
            // The top bit only marks an event that another client sent, so it is masked off: 0x93
            // and 0x13 both count as a map event.
            const auto type = event->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY)
                mapped_.push_back(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            if (type == XCB_REPARENT_NOTIFY) {
                const auto* moved = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                // A window put back on the root window has gone into no frame.
                if (moved->parent != connection_->root())
                    reparented_.emplace_back(moved->window, moved->parent);
            }
            free(event);
        }
        // New windows are checked before the time is. Even a limit of zero therefore finds a
        // window whose map event was already waiting, which mappedSoFar relies on.
        if (next < mapped_.size())
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || connection_->hasError() || wait.givenUp())
            return std::nullopt;
        // Sleeps until the server sends something, but no longer than givingUpLook, so that
        // wait.givenUp() is asked again in time. The result is not needed, as the loop reads the
        // events and the clock anew.
        pollfd readable{xcb_get_file_descriptor(connection_->get()), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(std::min(left, tervalin::testing::givingUpLook).count()));
    }
}

std::optional<xcb_window_t> RootMapWatch::mappedSoFar(const std::string& title)
{
    // The server has sent every event of a map it carried out before it
    // answers the watch's round trip, and the answer comes after them.
    connection_->sync();
    return mappedWindowTitled(title, std::chrono::milliseconds(0));
}

std::optional<std::pair<int, int>> screenOrigin(const tervalin::testing::X11Session& session, xcb_window_t window)
{
    xcb_connection_t* connection = session.connection()->get();
    // Translating the window's own (0, 0) to the root window gives its place on the screen however
    // many frames hold it.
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
    // `at` counts from the window's top left corner. The middle is rounded down: a window of 101
    // by 50 is clicked at (50, 25).
    const auto [x, y] = at.value_or(std::pair<int, int>{static_cast<int>(size->width) / 2,
                                                        static_cast<int>(size->height) / 2});
    // The pointer has to be there first, as a button press goes to the window under it.
    session.input().movePointer(origin->first + x, origin->second + y);
    session.input().click(button);
    session.input().sync();
}

tervalin::testing::SessionProcess& startTray(tervalin::testing::X11Session& session)
{
    return session.startClient({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                "32", "--SetDockType", "true"});
}

std::vector<xcb_window_t> trayIcons(const tervalin::testing::X11Session& session, xcb_window_t tray)
{
    std::vector<xcb_window_t> icons;
    // An icon sits in a socket of the tray, not straight below it, so every depth is searched. The
    // class name then leaves out the sockets and other programs' icons.
    for (const xcb_window_t window : descendants(session.connection()->get(), tray)) {
        const auto windowClass = session.state().windowClass(window);
        if (windowClass && windowClass->className == "Tervalin")
            icons.push_back(window);
    }
    return icons;
}

namespace {

using tervalin::testing::X11Rect;

bool contains(const X11Rect& outer, const X11Rect& inner)
{
    // Touching edges are still inside: in an outer width of 0 to 100, an inner x of 80 fits with
    // width 20 but not with 21.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
        && inner.y + inner.height <= outer.y + outer.height;
}

bool overlap(const X11Rect& one, const X11Rect& other)
{
    // The comparisons are strict, so neighbours that share an edge do not overlap: one at x 0 with
    // width 24 and one at x 24 are apart.
    return one.x < other.x + other.width && other.x < one.x + one.width && one.y < other.y + other.height
        && other.y < one.y + one.height;
}

std::optional<xcb_window_t> parentOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree == nullptr)
        return std::nullopt;
    // The root window's parent is XCB_WINDOW_NONE, which differs from the empty result of a failed
    // query.
    const xcb_window_t parent = tree->parent;
    free(tree);
    return parent;
}

// Whether all of the window at `place` shows: it is mapped, and each window
// that holds it, up to the root and so the screen, holds all of it.
bool showsWhole(const tervalin::testing::X11Session& session, xcb_window_t window, const X11Rect& place)
{
    xcb_connection_t* connection = session.connection()->get();
    if (!isViewable(connection, window))
        return false;
    for (auto holder = parentOf(connection, window); holder && *holder != XCB_WINDOW_NONE;
         holder = parentOf(connection, *holder)) {
        const auto area = session.state().geometry(*holder);
        if (!area || !contains(*area, place))
            return false;
        if (*holder == session.connection()->root())
            return true;
    }
    // The climb ended before the root window, as when a holder was destroyed meanwhile, so nothing
    // shows that the whole window is visible.
    return false;
}

} // namespace

bool TrayLayout::laidOut() const
{
    // A tray without icons counts as laid out, so a caller that needs a certain icon has to look
    // for it itself.
    if (!tray)
        return false;
    for (auto one = icons.begin(); one != icons.end(); ++one) {
        if (!one->place || !one->wholeOnScreen)
            return false;
        // Each pair is compared once. An `other` without a place is passed over here, since the
        // outer loop fails when it reaches it.
        for (auto other = std::next(one); other != icons.end(); ++other) {
            if (other->place && overlap(*one->place, *other->place))
                return false;
        }
    }
    return true;
}

const TrayLayout::Icon* TrayLayout::icon(xcb_window_t window) const
{
    const auto found = std::find_if(icons.begin(), icons.end(), [&](const Icon& icon) { return icon.window == window; });
    // Points into `icons`, so it is good only while this layout lives and its icons are left
    // alone.
    return found != icons.end() ? &*found : nullptr;
}

std::ostream& operator<<(std::ostream& out, const TrayLayout& layout)
{
    out << "the tray ";
    if (layout.tray)
        out << "at " << *layout.tray;
    else
        out << "gone";
    out << "; its icons:";
    if (layout.icons.empty())
        out << " none";
    const char* separator = " ";
    for (const TrayLayout::Icon& icon : layout.icons) {
        // std::hex stays set on the stream, so std::dec goes back to decimal for the places that
        // follow.
        out << separator << "window 0x" << std::hex << icon.window << std::dec;
        if (icon.place)
            out << " at " << *icon.place << (icon.wholeOnScreen ? "" : " (not all of it shows)");
        else
            out << " gone";
        separator = ", ";
    }
    return out;
}

TrayLayout trayLayout(const tervalin::testing::X11Session& session, xcb_window_t tray)
{
    TrayLayout layout;
    layout.tray = session.state().geometry(tray);
    for (const xcb_window_t window : trayIcons(session, tray)) {
        // The window may go between the listing and this request. It then stays in the layout
        // without a place, which laidOut() refuses.
        TrayLayout::Icon icon{.window = window, .place = session.state().geometry(window)};
        icon.wholeOnScreen = icon.place && showsWhole(session, window, *icon.place);
        layout.icons.push_back(icon);
    }
    return layout;
}

std::optional<TrayLayout> laidOutTray(const tervalin::testing::X11Session& session, xcb_window_t tray,
                                      std::chrono::milliseconds limit)
{
    // As two looks in a row find it: a look reads window after window while
    // the tray may move them.
    TrayLayout before;
    // `before` starts without a tray, and laidOut() needs one, so the first look can never settle:
    // at least two are taken.
    TrayLayout seen;
    if (!tervalin::testing::eventually(
            [&] {
                seen = trayLayout(session, tray);
                const bool settled = seen.laidOut() && seen == before;
                before = seen;
                return settled;
            },
            limit))
        return std::nullopt;
    return seen;
}

::testing::AssertionResult clickTrayIcon(tervalin::testing::X11Session& session, xcb_window_t tray,
                                         xcb_window_t icon, const std::function<bool()>& done,
                                         std::chrono::milliseconds limit, int button)
{
    // A tray that moves its icons under this many clicks in a row never
    // holds still for a user either.
    constexpr int mostClicks = 5;
    // Settling has its own limit, so `limit` is spent only on waiting for a click's effect.
    const auto settleLimit = tervalin::testing::X11Session::startLimit;
    std::ostringstream clicks;
    for (int click = 1;; ++click) {
        // Taken anew for each click, so a repeated one aims at where the icon is now. `done` is
        // not asked before the first click, which is thus given even if it already holds.
        const auto seen = laidOutTray(session, tray, settleLimit);
        // What the last click did may have come while the tray settled.
        if (click > 1 && done())
            return ::testing::AssertionSuccess();
        if (!seen)
            return ::testing::AssertionFailure() << clicks.str() << "the tray never laid its icons out within "
                                                 << settleLimit.count() << " ms: " << trayLayout(session, tray);
        const TrayLayout::Icon* target = seen->icon(icon);
        if (target == nullptr)
            return ::testing::AssertionFailure() << clicks.str() << "window 0x" << std::hex << icon << std::dec
                                                 << " is no icon of the tray: " << *seen;
        // The place is there, since laidOut() accepts no icon without one. An icon at x 1000 with
        // width 24 is clicked at x 1012.
        const int x = target->place->x + target->place->width / 2;
        const int y = target->place->y + target->place->height / 2;
        session.input().movePointer(x, y);
        session.input().click(button);
        session.input().sync();
        clicks << "click " << click << " on window 0x" << std::hex << icon << std::dec << " at (" << x << ", " << y
               << "), when " << *seen << "\n";
        // The limit counts from the click: what came before it (the tray
        // laying its icons out, the looks at them) is not the click's.
        TrayLayout now;
        // The wait ends when `done` holds or when anything in the layout differs from what was
        // clicked, so `done` is asked again below to tell the two apart.
        const bool answered = tervalin::testing::eventually(
            [&] {
                if (done())
                    return true;
                now = trayLayout(session, tray);
                return now != *seen;
            },
            limit);
        if (done())
            return ::testing::AssertionSuccess();
        // The tray held still, so the click went where the icon was, and another would not be a
        // fairer try.
        if (!answered)
            return ::testing::AssertionFailure() << clicks.str() << "nothing came of it within " << limit.count()
                                                 << " ms, and the tray did not move: " << now;
        clicks << "before anything came of it, the tray moved: " << now << "\n";
        // Checked only after the wait, so the fifth click has its full chance too.
        if (click == mostClicks)
            return ::testing::AssertionFailure() << clicks.str() << "the tray moved under each of " << mostClicks
                                                 << " clicks";
    }
}

} // namespace tervalin::app::testing
