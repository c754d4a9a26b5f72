// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11SessionState.h"

#include "Platform/Accessibility/x11/AtspiBus.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tervalin::testing {

// One part of a user interface as a look found it: whether it was on screen
// and held the keyboard focus then.
struct AtspiPart {
    platform::AtspiObject object;
    bool shown = false;
    bool focused = false;
};

// Where a slider or a scroll bar stands in its range.
struct AtspiValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
};

// A test's look at a client's user interface on the accessibility bus
// (AT-SPI): finds objects by role and name, as a screen reader would, tells
// where they are, and carries out their actions. Every call waits at most
// twenty seconds for the bus.
class AtspiTree {
public:
    // On the session bus at `sessionBusAddress` (X11Session's).
    explicit AtspiTree(const std::string& sessionBusAddress);

    // The first object, breadth first, of the process's user interface with
    // this role name ("menu item", "table cell") and name; nothing when
    // there is none right now.
    std::optional<platform::AtspiObject> find(pid_t process, const std::string& role, const std::string& name);
    // Waits until find() finds one. A starved machine can take tens of
    // seconds to show a file manager's items: the wait ends at the first
    // find, so a long limit costs only a test that fails anyway.
    std::optional<platform::AtspiObject> waitFor(pid_t process, const std::string& role, const std::string& name,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(60));
    // The same for an object on screen now: of a part that several views
    // hold (a list's row that a hidden list holds too), the one shown.
    std::optional<platform::AtspiObject> waitForShown(pid_t process, const std::string& role, const std::string& name,
                                                      std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Waits until the process's window of this name (its title) is on the
    // bus. A Qt client joins the bus when its request for the bus's address
    // is answered, which a starved machine can answer well after the window
    // shows: a search of the window's parts waits for this first, so that
    // its own patience counts from when the window can be searched.
    bool waitForWindow(pid_t process, const std::string& title,
                       std::chrono::milliseconds limit = std::chrono::seconds(60));
    // The process's window of this name (its title) on the bus now.
    std::optional<platform::AtspiObject> window(pid_t process, const std::string& title);
    // The names of every object of the role, breadth first.
    std::vector<std::string> names(pid_t process, const std::string& role);
    // The process's user interface as an indented tree of "role: name"
    // lines: for a failing test's message.
    std::string describe(pid_t process);
    // The process's parts that have the keyboard focus, as "role "name"
    // (bus name, path) at x,y w x h": for a failing test's message.
    std::string focusedParts(pid_t process);
    // Every part of that role and name the process has on the bus now, each
    // asked whether it is on screen and holds the focus: a look that does
    // not go by an object found earlier.
    std::vector<AtspiPart> parts(pid_t process, const std::string& role, const std::string& name);

    // The context menu on screen now: an object of role "menu", not in a
    // menu bar, that is on screen and holds menu items.
    std::optional<platform::AtspiObject> showingMenu(pid_t process);
    // The names of the objects of the role below `root`, and the first one
    // with the name.
    std::vector<std::string> namesUnder(const platform::AtspiObject& root, const std::string& role);
    std::optional<platform::AtspiObject> findUnder(const platform::AtspiObject& root, const std::string& role,
                                                   const std::string& name);

    // The object's rectangle relative to its toplevel window.
    std::optional<X11Rect> windowExtents(const platform::AtspiObject& object);
    // Gives the object the keyboard focus, as a screen reader's user does.
    bool grabFocus(const platform::AtspiObject& object);
    // The object's rectangle on the screen.
    std::optional<X11Rect> screenExtents(const platform::AtspiObject& object);
    // Its rectangle on the screen once three readings in a row agree: a
    // window the window manager still places, or a view still being laid
    // out, moves things away from under the pointer. Nothing when it does
    // not hold still within `limit`.
    std::optional<X11Rect> settledScreenExtents(const platform::AtspiObject& object,
                                                std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Carries out the object's action `index` (a menu item's "click").
    bool doAction(const platform::AtspiObject& object, int index = 0);
    // Whether the object's state set holds the state numbered `state` in
    // AT-SPI's list (4 checked, 8 enabled); nothing when it cannot be read.
    std::optional<bool> hasState(const platform::AtspiObject& object, unsigned state);
    // Where the object (a slider, a scroll bar) stands now; nothing when it
    // has no value or it cannot be read.
    std::optional<AtspiValue> value(const platform::AtspiObject& object);
    // The object of the role, on screen, whose rectangle on the screen holds
    // the point; nothing when there is none right now.
    std::optional<platform::AtspiObject> shownAt(pid_t process, const std::string& role, int x, int y);

private:
    std::optional<X11Rect> extents(const platform::AtspiObject& object, unsigned coordinateType);
    std::vector<platform::AtspiObject> everyObject(pid_t process);
    std::vector<platform::AtspiObject> children(const platform::AtspiObject& object);
    // Breadth first from the roots; below an object of `leafRole` nothing.
    std::vector<platform::AtspiObject> objectsBelow(std::vector<platform::AtspiObject> roots,
                                                    const std::string& leafRole = {});
    // The same walk, ended at the first object that `matches`.
    std::optional<platform::AtspiObject> visitBelow(std::vector<platform::AtspiObject> roots,
                                                    const std::string& leafRole,
                                                    const std::function<bool(const platform::AtspiObject&)>& matches);
    std::string busListing(pid_t process);
    bool isOnScreen(const platform::AtspiObject& object);
    std::optional<std::string> roleName(const platform::AtspiObject& object);
    std::optional<std::string> name(const platform::AtspiObject& object);

    const std::shared_ptr<platform::AtspiBus> bus_;
};

} // namespace tervalin::testing
