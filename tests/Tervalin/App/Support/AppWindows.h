// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowManagerRequests.h"
#include "X11Session.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>

namespace tervalin::app::testing {

// Every window below `parent`, depth first.
std::vector<xcb_window_t> descendants(xcb_connection_t* connection, xcb_window_t parent);
bool isViewable(xcb_connection_t* connection, xcb_window_t window);
using tervalin::testing::activateWindow;
using tervalin::testing::askWindowManager;
using tervalin::testing::closeWindow;

// A viewable window anywhere on the screen with that title.
std::optional<xcb_window_t> viewableWindowTitled(const tervalin::testing::X11Session& session,
                                                 const std::string& title);
// The settings window of the application process `application` while the
// window manager shows it. Not any window titled "Tervalin": the tray's
// icons carry the application's name as their title too, and are never the
// window manager's.
std::optional<xcb_window_t> settingsWindowOf(const tervalin::testing::X11Session& session, pid_t application);
// The windows shown from the watch's start on, as the server reports each:
// one mapped straight on the root window (override-redirect: tool tips,
// menus, on-screen displays), and one the window manager took into a frame
// of its own, once it maps that frame. A window on screen for a moment only
// is seen as surely as one that stays, however slowly a test polls.
class RootMapWatch {
public:
    // Returns once the server watches for the watch.
    explicit RootMapWatch(const tervalin::testing::X11Session& session);

    // The first window with this title mapped since the watch began; none
    // when the server reports none within `limit`.
    std::optional<xcb_window_t> mappedWindowTitled(const std::string& title, std::chrono::milliseconds limit,
                                                   tervalin::testing::WaitSite site = {});
    // The first window with this title mapped since the watch began, of
    // those that had been mapped when the call began: a window seen mapped
    // through another connection, and all mapped before it, are among them.
    std::optional<xcb_window_t> mappedSoFar(const std::string& title);

private:
    const tervalin::testing::X11Session& session_;
    std::shared_ptr<platform::X11Connection> connection_;
    std::vector<xcb_window_t> mapped_;
    // Each window taken off the root window, and the window it went into.
    std::vector<std::pair<xcb_window_t, xcb_window_t>> reparented_;
};

// Where the window's top left corner is on the screen.
std::optional<std::pair<int, int>> screenOrigin(const tervalin::testing::X11Session& session, xcb_window_t window);
// A click with button `button` at (x, y) inside the window, or at its middle.
void clickInWindow(tervalin::testing::X11Session& session, xcb_window_t window, std::optional<std::pair<int, int>> at,
                   int button = 1);

// trayer as the session's system tray, as a desktop has one: a dock along
// the top edge, at the right. Its window is the session's client "trayer".
tervalin::testing::SessionProcess& startTray(tervalin::testing::X11Session& session);
// The application's windows that the tray `tray` has embedded.
std::vector<xcb_window_t> trayIcons(const tervalin::testing::X11Session& session, xcb_window_t tray);

// Where a tray and the application's icons in it are on the screen, as one
// look finds them.
struct TrayLayout {
    struct Icon {
        xcb_window_t window = XCB_WINDOW_NONE;
        // None once the window is gone.
        std::optional<tervalin::testing::X11Rect> place;
        // Mapped, and inside every window that holds it, the screen too:
        // all of it shows.
        bool wholeOnScreen = false;

        bool operator==(const Icon&) const = default;
    };

    std::optional<tervalin::testing::X11Rect> tray;
    std::vector<Icon> icons;

    bool operator==(const TrayLayout&) const = default;

    // trayer lays a new icon out in steps: it widens its window where the
    // window was, past the screen's edge, moves it, and places the new
    // icon's socket outside the window before it moves every socket to its
    // place. For a moment every icon lies whole on the screen, apart from the
    // others, while the tray is neither where nor as wide as it ends; a click
    // then hits what moves away under it. The icons are laid out once each
    // shows whole inside every window that holds it and none lies over
    // another.
    bool laidOut() const;
    const Icon* icon(xcb_window_t window) const;
};

// As failure messages show it: the tray's place, then every icon's window
// and place.
std::ostream& operator<<(std::ostream& out, const TrayLayout& layout);

TrayLayout trayLayout(const tervalin::testing::X11Session& session, xcb_window_t tray);
// The tray's layout once it has laid its icons out; none when it has not
// within `limit`.
std::optional<TrayLayout> laidOutTray(const tervalin::testing::X11Session& session, xcb_window_t tray,
                                      std::chrono::milliseconds limit);

// Clicks the icon `icon` of the tray `tray` as a user does: once the tray has
// laid its icons out (within the fixture's wait), at the icon's middle where
// it is at that moment. When the click came to nothing (`done` is still
// false) and the tray's icons moved meanwhile, the click may have found
// another window where the icon was: it is given again where the icon is
// now, a few times at most. Fails once `done` has not held within `limit`
// of a click while the tray held still, saying where the tray and each icon
// were at every click and where they are at the end.
::testing::AssertionResult clickTrayIcon(tervalin::testing::X11Session& session, xcb_window_t tray,
                                         xcb_window_t icon, const std::function<bool()>& done,
                                         std::chrono::milliseconds limit, int button = 1);

} // namespace tervalin::app::testing
