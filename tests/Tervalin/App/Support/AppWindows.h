// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace tervalin::app::testing {

// Every window below `parent`, depth first.
std::vector<xcb_window_t> descendants(xcb_connection_t* connection, xcb_window_t parent);
bool isViewable(xcb_connection_t* connection, xcb_window_t window);
// A viewable window anywhere on the screen with that title.
std::optional<xcb_window_t> viewableWindowTitled(const tervalin::testing::X11Session& session,
                                                 const std::string& title);
// The windows mapped straight on the root window from the watch's start
// on (override-redirect ones: tool tips, menus, on-screen displays), as the
// server reports each: a window on screen for a moment only is seen as
// surely as one that stays, however slowly a test polls.
class RootMapWatch {
public:
    // Returns once the server watches for the watch.
    explicit RootMapWatch(const tervalin::testing::X11Session& session);

    // The first window with this title mapped since the watch began; none
    // when the server reports none within `limit`.
    std::optional<xcb_window_t> mappedWindowTitled(const std::string& title, std::chrono::milliseconds limit);

private:
    const tervalin::testing::X11Session& session_;
    std::shared_ptr<platform::X11Connection> connection_;
    std::vector<xcb_window_t> mapped_;
};

// Where the window's top left corner is on the screen.
std::optional<std::pair<int, int>> screenOrigin(const tervalin::testing::X11Session& session, xcb_window_t window);
// A click with button `button` at (x, y) inside the window, or at its middle.
void clickInWindow(tervalin::testing::X11Session& session, xcb_window_t window, std::optional<std::pair<int, int>> at,
                   int button = 1);

// Asks the window manager to close the window, as its close button does
// (_NET_CLOSE_WINDOW).
void closeWindow(tervalin::testing::X11Session& session, xcb_window_t window);
// Asks the window manager to activate the window, as a pager does
// (_NET_ACTIVE_WINDOW).
void activateWindow(tervalin::testing::X11Session& session, xcb_window_t window);

// trayer as the session's system tray, as a desktop has one: a dock along
// the top edge, at the right. Its window is the session's client "trayer".
tervalin::testing::SessionProcess& startTray(tervalin::testing::X11Session& session);
// The application's windows that the tray `tray` has embedded.
std::vector<xcb_window_t> trayIcons(const tervalin::testing::X11Session& session, xcb_window_t tray);
// trayer embeds an icon before it lays its icons out and moves itself to the
// screen's edge: the icons are where a click finds them once each shows
// whole on the screen and none lies over another.
bool trayIconsLaidOut(const tervalin::testing::X11Session& session, const std::vector<xcb_window_t>& icons);

} // namespace tervalin::app::testing
