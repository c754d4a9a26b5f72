// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiTree.h"
#include "X11Session.h"

#include "Support/AppInstallation.h"
#include "Support/ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <xcb/xcb.h>

namespace tervalin::testing {

// The real application's settings window on an X11Session, worked as a
// user works it: its parts are found on the accessibility bus (when the
// session has one) as a screen reader finds them, and pressed, scrolled to
// and typed into through XTest. Every call waits for the state it needs.
class SettingsWindowDriver {
public:
    // `tree` may be null: the window's parts are then reached by their
    // places alone.
    SettingsWindowDriver(X11Session& session, vantrel::ipc::testing::ChildProcess& application, AtspiTree* tree);

    // The session's logs and the application's, for a failing test's
    // message.
    std::string log() const;
    // The settings window while it is shown: the managed window of that
    // title (the tray's icons carry the application's name too).
    std::optional<xcb_window_t> window() const;
    // Asks the window manager to activate the settings window, as a pager
    // does (another client may lie over it), and waits until it is active.
    bool bringToFront();
    // The same for any client window.
    static bool activate(X11Session& session, xcb_window_t window);
    // Both agents answered a health probe and the settings window shows,
    // all within `limit` (they count from the application's start alike),
    // and the window is on the accessibility bus within the rest of it, or
    // within startLimit should less be left.
    bool waitUntilReady(std::chrono::milliseconds limit = app::testing::agentsAnswerLimit, WaitSite site = {});

    // The part of that role and name; waits for it.
    std::optional<platform::AtspiObject> find(const std::string& role, const std::string& name,
                                              std::chrono::milliseconds limit = X11Session::startLimit);
    // A row of one of the window's lists (the live window list's, say), by
    // the name a screen reader announces; waits for it.
    std::optional<platform::AtspiObject> findRow(const std::string& name,
                                                 std::chrono::milliseconds limit = X11Session::startLimit);
    // The application's parts as the accessibility bus shows them.
    std::string describe();
    // Shows the sidebar's section of that title.
    bool openSection(const std::string& title);
    // Scrolls the panel with the mouse wheel until the part lies whole in
    // the window, clear of the bottom edge where the taskbar strip may lie
    // over it (or whole in the window at the panel's end), no other window
    // lies over its middle, and it has stopped moving; its middle on the
    // screen. A step is given once the panel's scroll bar shows the one
    // before taken.
    std::optional<std::pair<int, int>> bringIntoView(const platform::AtspiObject& object);
    // Clicks the part's middle with `button`, once it is in view, where it
    // stands at the moment of the click. False at once when the part is no
    // longer on the bus.
    bool click(const platform::AtspiObject& object, int button = 1);
    // The same for the part of that role and name, looked for again
    // whenever the one found has gone: a list that the application builds
    // anew (a window came or went, or the order changed) makes new objects
    // of its rows and lets the old ones go.
    bool click(const std::string& role, const std::string& name, int button = 1);
    // Why the last click was not given, for a failing test's message.
    const std::string& missed() const { return missed_; }
    // Where and when the last click was given, for a failing test's
    // message: whether it came before or after what else the logs show.
    std::string lastClick() const;

    // Opens a popup menu with `open` (a click on its button, say) and
    // chooses its item `item` (0 for the first, separators not counted) with
    // the arrow keys and Return, as the keyboard does. Qt leaves popup
    // menus out of the accessibility tree (only their events reach a screen
    // reader), so the menu is found as the new override-redirect window on
    // the screen. False when the menu did not show or stayed.
    bool chooseFromMenu(const std::function<void()>& open, int item);

    // The place of `at` (relative to the window's content) on the screen.
    std::optional<std::pair<int, int>> onScreen(std::pair<int, int> at) const;

private:
    // The window's rectangle on the screen as the server has it now.
    std::optional<X11Rect> windowOnServer(xcb_window_t window) const;
    // The part's rectangle on the screen, once the application has the
    // window where the server has it (`onServer`).
    std::optional<X11Rect> placeOnScreen(const platform::AtspiObject& object, const X11Rect& onServer);
    // The application no longer has the part, or does not answer for it.
    bool gone(const platform::AtspiObject& object);

    X11Session& session_;
    vantrel::ipc::testing::ChildProcess& application_;
    AtspiTree* tree_;
    // The application's window on the bus, as last found.
    std::optional<platform::AtspiObject> windowObject_;
    std::string missed_;
    std::optional<std::pair<std::pair<int, int>, std::chrono::system_clock::time_point>> lastClick_;
};

// The time of day in the logs' own form (UTC), to be read beside their lines.
std::string logTimeOf(std::chrono::system_clock::time_point at);

} // namespace tervalin::testing
